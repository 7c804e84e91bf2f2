/*
 * Translates SDL events into InputEvents and posts them to Input as they arrive, except for
 * relative mouse motion, which is summed until flush posts it as two axis events. Sizes set
 * beforehand scale window positions to drawable pixels and turn the rows bottom up. Alongside the
 * translation it tracks held keys, held buttons and live fingers, which is what lets releaseAll
 * end them when SDL will not report their release here.
 */
#include "platform/input/window/sdl_input_source.h"

#include <SDL.h>

#include "platform/input/input.h"

namespace platform {

void SdlInputSource::setSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    // The window sizes are divisors in the pixel conversions, so zero or negative sizes become 1.
    // With a 600 high window and 1200 pixel rows, y = 150 maps to 1200 - 300 = 900.
    windowW = windowWidth > 0 ? windowWidth : 1;
    windowH = windowHeight > 0 ? windowHeight : 1;
    pixelW = pixelWidth > 0 ? pixelWidth : 1;
    pixelH = pixelHeight > 0 ? pixelHeight : 1;
}

KeyCode SdlInputSource::keyFromSdl(std::int32_t key) {
    // Works by offset because SDL's letters, digits and F1 to F12 are consecutive, as are their
    // KeyCode runs: SDLK_c is 2 past SDLK_a and gives A + 2, which is C.
    if (key >= SDLK_a && key <= SDLK_z) return KeyCode(int(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return KeyCode(int(KeyCode::Alpha0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return KeyCode(int(KeyCode::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        // The keypad's enter is reported as the same key as the main one.
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        default:
            return KeyCode::None;
    }
}

// Maps SDL's 64-bit finger id to a small game id. Only a finger that begins gets a new id; motion
// or release of an unknown finger gives -1, which handle drops. That covers fingers still down
// after releaseAll forgot them.
int SdlInputSource::fingerFor(std::int64_t id, bool began) {
    auto it = fingers.find(id);
    if (it != fingers.end()) return it->second;
    if (!began) return -1;
    // The lowest id not in use, as touch screens number fingers.
    int next = 0;
    // Tries 0, 1, 2 and so on against the ids in use. With 0 and 1 down and 0 lifted, the next
    // finger gets 0 again.
    for (bool taken = true; taken; ++next) {
        taken = false;
        for (const auto& [key, value] : fingers) taken = taken || value == next;
        if (!taken) break;
    }
    fingers[id] = next;
    return next;
}

bool SdlInputSource::handle(const SDL_Event& e) {
    InputEvent out;
    switch (e.type) {
        case SDL_MOUSEMOTION:
            // Input already moves the pointer from the first touch, so SDL's synthetic mouse event
            // would count it twice. It is still input, hence true.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            out.kind = InputEvent::Kind::PointerMove;
            out.position = {toPixelsX(float(e.motion.x)), toPixelsY(float(e.motion.y))};
            motionX += float(e.motion.xrel) * float(pixelW) / float(windowW);
            // Subtracted because SDL's y grows downwards while "Mouse Y" grows upwards. Several
            // motions in one frame add up here, though each posts its own PointerMove.
            motionY -= float(e.motion.yrel) * float(pixelH) / float(windowH);
            moved = true;
            input.post(out);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                    : e.button.button == SDL_BUTTON_RIGHT  ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                           : -1;
            if (b < 0) return true;
            // The pointer is placed first, so the press or release is applied at the position
            // where it happened.
            InputEvent move;
            move.kind = InputEvent::Kind::PointerMove;
            move.position = {toPixelsX(float(e.button.x)), toPixelsY(float(e.button.y))};
            input.post(move);
            out.kind =
                e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
            out.button = b;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                buttonsHeld.insert(b);
            else
                buttonsHeld.erase(b);
            input.post(out);
            return true;
        }
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
            out.kind = InputEvent::Kind::Scroll;
            // With a flipped wheel direction SDL reports the opposite sign; negating it keeps
            // forward positive.
            out.amount = float(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
            input.post(out);
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat of a held key is not a new press, so it posts nothing.
            if (e.key.repeat) return true;
            out.key = keyFromSdl(e.key.keysym.sym);
            if (out.key == KeyCode::None) return true;
            out.kind = e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
            if (e.type == SDL_KEYDOWN)
                keysHeld.insert(out.key);
            else
                keysHeld.erase(out.key);
            input.post(out);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int finger = fingerFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (finger < 0) return true;
            out.kind = InputEvent::Kind::Touch;
            out.finger = finger;
            // Finger positions are fractions of the window, rows from the top.
            out.position = {e.tfinger.x * float(pixelW), float(pixelH) - e.tfinger.y * float(pixelH)};
            out.phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                        : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                 : TouchPhase::Moved;
            // Remembered for releaseAll, which has no event to take a position from.
            lastTouch[finger] = out.position;
            // Freed only after the game id was looked up, so the Ended touch carries the right
            // finger while the number becomes available to the next one.
            if (e.type == SDL_FINGERUP) fingers.erase(e.tfinger.fingerId);
            input.post(out);
            return true;
        }
        default:
            return false;
    }
}

// Posts the missing releases from the held sets, then empties them, so a second call posts
// nothing. The sets are cleared after the loops because the loops read them.
void SdlInputSource::releaseAll() {
    for (KeyCode k : keysHeld) {
        InputEvent e;
        e.kind = InputEvent::Kind::KeyUp;
        e.key = k;
        input.post(e);
    }
    for (int b : buttonsHeld) {
        InputEvent e;
        e.kind = InputEvent::Kind::ButtonUp;
        e.button = b;
        input.post(e);
    }
    for (const auto& [id, finger] : fingers) {
        InputEvent e;
        e.kind = InputEvent::Kind::Touch;
        e.finger = finger;
        e.phase = TouchPhase::Canceled;
        e.position = lastTouch[finger];
        input.post(e);
    }
    keysHeld.clear();
    buttonsHeld.clear();
    fingers.clear();
}

void SdlInputSource::flush() {
    // Without motion no axis events are posted at all. The flag, not the sums, decides: moves of
    // +5 and -5 still post an amount of 0.
    if (!moved) return;
    for (auto [axis, amount] : {std::pair{"Mouse X", motionX}, {"Mouse Y", motionY}}) {
        InputEvent e;
        e.kind = InputEvent::Kind::Axis;
        e.axis = axis;
        // The sums are already in drawable pixels, so 20 pixels of motion become 20 * 0.1 = 2.
        e.amount = amount * Input::axisPerPixel;
        input.post(e);
    }
    motionX = motionY = 0;
    moved = false;
}

}  // namespace platform
