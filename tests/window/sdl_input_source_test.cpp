/*
 * Feeds hand-made SDL events to SdlInputSource and checks what the game then reads from Input.
 * Events sent between two frames are collected by the source, and frame() passes them on and
 * starts the next frame. Presses, releases and movement last for one frame, while held keys and
 * buttons stay until they are let go.
 */
#include "platform/input/window/sdl_input_source.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/input/input.h"

namespace platform {
namespace {

// A window of 800 × 600 drawn at twice the density, as on a high-density screen.
class SdlInput : public testing::Test {
protected:
    SdlInput() { source.setSizes(800, 600, 1600, 1200); }

    // The source must claim the event; one it should refuse has to go to handle() directly.
    void send(SDL_Event e) { EXPECT_TRUE(source.handle(e)); }
    // The flush comes before the new frame begins, so that what was sent shows up in that frame.
    void frame() {
        source.flush();
        input.beginFrame();
    }
    static SDL_Event motion(int x, int y, int dx, int dy) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        return e;
    }
    static SDL_Event button(Uint32 type, Uint8 which, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event key(Uint32 type, SDL_Keycode k) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        return e;
    }
    // SDL gives finger positions as fractions of the window, 0 to 1 from the top left, not in
    // pixels.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }

    // Declared before source, which is built from it and so needs it to exist first.
    Input input;
    SdlInputSource source{input};
};

// Window point (100, 150) doubles to (200, 300) drawn pixels, and y is then counted from the
// bottom: 1200 - 300 = 900. The movement (10, -20) becomes 20 and 40, with y turned round.
TEST_F(SdlInput, PointerIsInDrawnPixelsFromTheBottomLeft) {
    send(motion(100, 150, 10, -20));
    frame();
    EXPECT_EQ(input.mousePosition().x, 200);
    EXPECT_EQ(input.mousePosition().y, 1200 - 300);
    // Motion up the screen is a positive "Mouse Y".
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 20 * Input::axisPerPixel);
    EXPECT_FLOAT_EQ(input.getAxis("Mouse Y"), 40 * Input::axisPerPixel);
    // With no further motion the axis falls back to zero in the next frame.
    frame();
    EXPECT_EQ(input.getAxis("Mouse X"), 0);
}

// SDL numbers the middle button 2 and the right one 3, while the game has right as 1 and middle as
// 2, so subtracting one would not do.
TEST_F(SdlInput, ButtonsAreNumberedPrimarySecondaryMiddle) {
    struct Case {
        Uint8 sdl;
        int button;
    } cases[] = {{SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2}};
    for (const Case& c : cases) {
        send(button(SDL_MOUSEBUTTONDOWN, c.sdl, 400, 0));
        frame();
        EXPECT_TRUE(input.getMouseButtonDown(c.button));
        // The top edge of the window, y = 0, is the full drawn height in the game's coordinates.
        EXPECT_EQ(input.mousePosition().y, 1200);
        send(button(SDL_MOUSEBUTTONUP, c.sdl, 400, 0));
        frame();
        EXPECT_TRUE(input.getMouseButtonUp(c.button));
        EXPECT_FALSE(input.getMouseButton(c.button));
    }
}

TEST_F(SdlInput, KeysArriveByCodeAndName) {
    struct Case {
        SDL_Keycode sdl;
        const char* name;
    } cases[] = {{SDLK_SPACE, "space"},       {SDLK_w, "w"}, {SDLK_ESCAPE, "escape"},
                 {SDLK_LSHIFT, "left shift"}, {SDLK_3, "3"}, {SDLK_F11, "f11"}};
    // Each key is let go before the next case, and its press and release are read in separate
    // frames.
    for (const Case& c : cases) {
        send(key(SDL_KEYDOWN, c.sdl));
        frame();
        EXPECT_TRUE(input.getKeyDown(c.name)) << c.name;
        EXPECT_TRUE(input.getKey(SdlInputSource::keyFromSdl(c.sdl))) << c.name;
        send(key(SDL_KEYUP, c.sdl));
        frame();
        EXPECT_TRUE(input.getKeyUp(c.name)) << c.name;
    }
}

TEST_F(SdlInput, KeyRepeatsAreNotNewPresses) {
    send(key(SDL_KEYDOWN, SDLK_a));
    frame();
    SDL_Event again = key(SDL_KEYDOWN, SDLK_a);
    // SDL marks the key-down events that a held key keeps producing with a nonzero repeat.
    again.key.repeat = 1;
    send(again);
    frame();
    EXPECT_FALSE(input.getKeyDown("a"));
    EXPECT_TRUE(input.getKey("a"));
}

TEST_F(SdlInput, WheelIsTheScrollWheelAxis) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 2;
    send(e);
    frame();
    EXPECT_FLOAT_EQ(input.getAxis("Mouse ScrollWheel"), 2 * Input::scrollPerStep);
}

// SDL's finger ids can be any number; the game sees small ones handed out from 0 in order of
// arrival. The first finger is at 0.5 × 1600 = 800 and (1 - 0.25) × 1200 = 900.
TEST_F(SdlInput, FingersBecomeTouchesWithSmallIdsAndPhases) {
    send(finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f));
    send(finger(SDL_FINGERDOWN, 77, 0.1f, 0.1f));
    frame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.getTouch(0).fingerId, 0);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.getTouch(0).position.x, 800);
    EXPECT_EQ(input.getTouch(0).position.y, 900);
    EXPECT_EQ(input.getTouch(1).fingerId, 1);
    send(finger(SDL_FINGERMOTION, 9001, 0.55f, 0.25f));
    frame();
    EXPECT_EQ(input.findTouch(0)->phase, TouchPhase::Moved);
    // The finger moved 0.05 of the width, and 0.05 × 1600 = 80; the tolerance allows for float
    // rounding.
    EXPECT_NEAR(input.findTouch(0)->deltaPosition.x, 80, 0.01f);
    send(finger(SDL_FINGERUP, 9001, 0.55f, 0.25f));
    frame();
    // A lifted finger can still be found in the frame that reports its end.
    EXPECT_EQ(input.findTouch(0)->phase, TouchPhase::Ended);
    // The freed id goes to the next finger down.
    send(finger(SDL_FINGERDOWN, 5, 0.9f, 0.9f));
    frame();
    ASSERT_NE(input.findTouch(0), nullptr);
    EXPECT_EQ(input.findTouch(0)->phase, TouchPhase::Began);
}

TEST_F(SdlInput, MouseEventsMadeUpFromTouchesAreLeftOut) {
    SDL_Event e = button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10);
    // SDL can turn touches into mouse events, marked with this id. They are claimed, as send()
    // checks, but must not press a button, or a touch would count twice.
    e.button.which = SDL_TOUCH_MOUSEID;
    send(e);
    frame();
    EXPECT_FALSE(input.getMouseButtonDown(1));
}

TEST_F(SdlInput, LosingFocusLetsGoOfWhateverWasHeld) {
    send(key(SDL_KEYDOWN, SDLK_w));
    send(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10));
    send(finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
    frame();
    // No key-up, button-up or finger-up event follows; the releases come from this call alone.
    source.releaseAll();
    frame();
    EXPECT_TRUE(input.getKeyUp("w"));
    EXPECT_FALSE(input.getKey("w"));
    EXPECT_TRUE(input.getMouseButtonUp(1));
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Canceled);
    // The cancelled touch and the key's release last one frame, then are gone.
    frame();
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_FALSE(input.getKeyUp("w"));
}

TEST_F(SdlInput, OtherEventsAreNotInput) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    EXPECT_FALSE(source.handle(e));
}

}  // namespace
}  // namespace platform
