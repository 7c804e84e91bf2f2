#pragma once

#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"

namespace platform {
class Button;
template <class T>
class TypeBuilder;
}  // namespace platform

namespace ads {

class admanager;

// Lets the controls of a template reach the scene's admanager, which paths inside a template cannot
// name: the unit shop's "watch an ad for gems" button, and the menu's banner.
class AdControl : public platform::Behaviour {
public:
    // Requests the banner at the first frame.
    bool requestBanner = false;
    // Takes clicks only while a rewarded ad is ready to show.
    platform::Ref<platform::Button> watchButton;

    void start() override;
    void update() override;

    void ShowRewardedAd();

    static void describe(platform::TypeBuilder<AdControl>& t);

private:
    admanager* ads() const;
};

}  // namespace ads
