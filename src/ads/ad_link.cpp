/*
 * Guards the way from ad callbacks to their admanager with one lock and an open flag. Closing
 * clears both flag and owner under that lock, so later callbacks find nothing to reach.
 */
#include "ads/ad_link.h"

#include "platform/ads/service.h"
#include "platform/core/log.h"

namespace ads {

AdLink::AdLink(admanager& owner, platform::Log& log, platform::ads::Service& service)
    : owner(&owner), log(log), service(service) {}

void AdLink::print(std::string_view line) {
    std::lock_guard guard(lock);
    if (open) log.write(line);
}

void AdLink::post(std::function<void(admanager*)> work, bool evenIfGone) {
    std::lock_guard guard(lock);
    if (!open && !evenIfGone) return;
    // The queued action shares ownership of the link, which must therefore be held by a
    // shared_ptr. The flag is read again when the action runs, since the link may close in
    // between.
    service.runOnMainThread([self = shared_from_this(), work = std::move(work), evenIfGone] {
        // On the main thread, where close() also runs: no lock needed to read these.
        admanager* target = self->open ? self->owner : nullptr;
        if (target || evenIfGone) work(target);
    });
}

void AdLink::whileOpen(const std::function<void()>& work) {
    // The mutex is recursive, so the work may itself print or post.
    std::lock_guard guard(lock);
    if (open) work();
}

void AdLink::close() {
    std::lock_guard guard(lock);
    open = false;
    owner = nullptr;
}

}  // namespace ads
