#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "platform/core/vector2.h"
#include "platform/input/key_code.h"

// Declared here so that users of this header need not see SDL's include folder.
union SDL_Event;

namespace platform {

class Input;

// Turns SDL's events into the engine's input events: the pointer in pixels from the bottom left,
// buttons, keys, the wheel as "Mouse ScrollWheel", relative motion as "Mouse X"/"Mouse Y", and
// touches with small finger ids. Mouse events SDL makes up from touches are left out, since Input
// drives the pointer from the first touch itself.
class SdlInputSource {
public:
    explicit SdlInputSource(Input& input) : input(input) {}

    // `window` is the size SDL reports positions in; `pixels` the drawable size the game sees.
    void setSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    // Returns true when the event was input.
    bool handle(const SDL_Event& event);
    // Once before each frame: the motion gathered since the last one.
    void flush();
    // When the window loses the keyboard and mouse, whatever was held is let go (its releases would
    // go to another window) and fingers are cancelled.
    void releaseAll();

    // An SDL key code (SDLK_...); KeyCode::None for keys the game has no name for.
    static KeyCode keyFromSdl(std::int32_t key);

private:
    float toPixelsX(float x) const { return x * float(pixelW) / float(windowW); }
    // SDL counts rows from the top; the game from the bottom.
    float toPixelsY(float y) const { return float(pixelH) - y * float(pixelH) / float(windowH); }
    int fingerFor(std::int64_t id, bool began);

    Input& input;
    int windowW = 1, windowH = 1, pixelW = 1, pixelH = 1;
    float motionX = 0, motionY = 0;
    bool moved = false;
    std::map<std::int64_t, int> fingers;
    std::set<KeyCode> keysHeld;
    std::set<int> buttonsHeld;
    std::map<int, Vector2> lastTouch;  // by game finger id
};

}  // namespace platform
