#pragma once

namespace platform {

// Draws a finished frame (frame step 13); the window build installs one in the App.
class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    virtual void render() = 0;
};

}  // namespace platform
