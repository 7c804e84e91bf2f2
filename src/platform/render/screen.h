#pragma once

namespace platform {

// Size of the screen (or window) in pixels.
class Screen {
public:
    Screen(int width, int height) : w(width), h(height) {}
    int width() const { return w; }
    int height() const { return h; }
    void resize(int width, int height) {
        w = width > 0 ? width : 1;
        h = height > 0 ? height : 1;
    }

private:
    int w, h;
};

}  // namespace platform
