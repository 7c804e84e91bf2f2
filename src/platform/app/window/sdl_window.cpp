/*
 * Owns the SDL video subsystem, one window and its GL context, taken in that order by the
 * constructor and released in reverse by the destructor. The size queries ask SDL each time
 * instead of caching, so they follow resizes and fullscreen switches. Only the windowed size and
 * the last requested sync interval are remembered.
 */
#include "platform/app/window/sdl_window.h"

#include <SDL.h>

#include <stdexcept>

namespace platform {

SdlWindow::SdlWindow(const std::string& title, int width, int height,
                     std::optional<std::pair<int, int>> position) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    // Keeps SDL from making touch events out of mouse events, which would report one press twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    int x = position ? position->first : int(SDL_WINDOWPOS_CENTERED);
    int y = position ? position->second : int(SDL_WINDOWPOS_CENTERED);
    window = SDL_CreateWindow(title.c_str(), x, y, width, height,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        // The message is copied before the clean-up calls, which may replace it. The destructor
        // does not run when a constructor throws, so each failure path undoes the earlier steps
        // itself.
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("cannot open a window: " + why);
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        std::string why = SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("no OpenGL 3.3 core context: " + why);
    }
    SDL_GL_MakeCurrent(window, context);
}

SdlWindow::~SdlWindow() {
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::swap() { SDL_GL_SwapWindow(window); }

void SdlWindow::toggleFullscreen() {
    fullscreen = !fullscreen;
    // Read before the switch, while SDL still reports the windowed size that leaving fullscreen
    // restores.
    if (fullscreen) SDL_GetWindowSize(window, &windowedWidth, &windowedHeight);
    SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Without a window manager the window never changed size, and SDL would go on believing it
    // fills the screen; asking for the old size again sets that straight.
    if (!fullscreen) SDL_SetWindowSize(window, windowedWidth, windowedHeight);
}

void SdlWindow::setSyncInterval(int count) {
    if (count < 0) count = 0;
    if (count > 2) count = 2;
    if (count == syncInterval) return;
    // Holds the request even if the driver refuses it, so calling this every frame with 2 does not
    // retry each time.
    syncInterval = count;
    if (SDL_GL_SetSwapInterval(count) != 0 && count > 1) SDL_GL_SetSwapInterval(1);
}

int SdlWindow::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return w;
}

int SdlWindow::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return h;
}

int SdlWindow::pixelWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return w;
}

int SdlWindow::pixelHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return h;
}

}  // namespace platform
