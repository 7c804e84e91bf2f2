#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string_view>

namespace platform {
class Log;
namespace ads {
class Service;
}
}  // namespace platform

namespace ads {

class admanager;

// What an ad handler may reach from the ad service's thread: the log and the hand-over to the main
// thread. Its admanager closes it when it goes; from then on nothing is logged for it and no queued
// action reaches it.
class AdLink : public std::enable_shared_from_this<AdLink> {
public:
    AdLink(admanager& owner, platform::Log& log, platform::ads::Service& service);

    void print(std::string_view line);
    // Runs `work` on the main thread at the next main-thread step, with the admanager if it still
    // lives; when it is gone, only if `evenIfGone` (with null).
    void post(std::function<void(admanager*)> work, bool evenIfGone = false);
    // Runs `work` now, with the lock held, if the link is open.
    void whileOpen(const std::function<void()>& work);
    // Main thread; waits for a handler that is logging or posting at this moment.
    void close();

private:
    std::recursive_mutex lock;
    bool open = true;
    admanager* owner;
    platform::Log& log;
    platform::ads::Service& service;
};

}  // namespace ads
