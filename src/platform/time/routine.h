#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace platform {

// What a routine waits for between resumptions.
struct WaitForSeconds {
    float seconds;  // game time; non-positive waits until the next frame
};
struct NextFrame {};
struct EndOfFrame {};

// A timed routine: a C++20 coroutine that a Behaviour runs with startRoutine and the App's
// scheduler resumes. It is created suspended and owns its frame until the scheduler takes it.
class Routine {
public:
    enum class Wait { None, Frame, Seconds, EndOfFrame };

    struct promise_type {
        Wait wait = Wait::None;
        double seconds = 0;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitForSeconds w) {
            wait = w.seconds > 0 ? Wait::Seconds : Wait::Frame;
            seconds = w.seconds;
            return {};
        }
        std::suspend_always await_transform(NextFrame) {
            wait = Wait::Frame;
            return {};
        }
        std::suspend_always await_transform(EndOfFrame) {
            wait = Wait::EndOfFrame;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    bool valid() const { return bool(handle); }
    bool done() const { return !handle || handle.done(); }
    Handle release() { return std::exchange(handle, {}); }

private:
    explicit Routine(Handle h) : handle(h) {}
    void reset() {
        if (handle) handle.destroy();
        handle = {};
    }
    Handle handle;
};

}  // namespace platform
