#pragma once

#include <optional>
#include <string>
#include <utility>

// Declared here so that users of this header need not see SDL's include folder.
struct SDL_Window;

namespace platform {

// The game's window with its GL 3.3 core context. Creation faults throw std::runtime_error saying
// what SDL reported (no display, no GL 3.3).
class SdlWindow {
public:
    // Centred on the desktop unless `position` (desktop pixels of the top left corner) is given.
    SdlWindow(const std::string& title, int width, int height,
              std::optional<std::pair<int, int>> position = std::nullopt);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Between a window and desktop-sized fullscreen.
    void toggleFullscreen();
    // 0 off, 1 every vertical blank, 2 every second one; applied only when it changes. A count the
    // driver refuses falls back to 1.
    void setSyncInterval(int count);
    void swap();

    int width() const;
    int height() const;
    // The size in pixels that GL draws, which differs from the window size on high-density screens.
    int pixelWidth() const;
    int pixelHeight() const;
    SDL_Window* handle() const { return window; }

private:
    SDL_Window* window = nullptr;
    void* context = nullptr;  // the SDL_GLContext
    int syncInterval = -1;
    bool fullscreen = false;
    int windowedWidth = 0, windowedHeight = 0;
};

}  // namespace platform
