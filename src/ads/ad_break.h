#pragma once

#include <string>

#include "platform/scene/behaviour.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace ads {

class admanager;

// An interstitial between battles: shows the scene's interstitial, if one has loaded, before the
// next scene loads. The scene binds the admanager's opening and closed hooks to adOpened and
// adClosed; an ad that has not opened within `openTimeout` real seconds (it failed to show) is not
// waited for.
class AdBreak : public platform::Behaviour {
public:
    float openTimeout = 2;

    void update() override;

    void RestartAfterAd();
    void LoadSceneAfterAd(std::string scene);
    void adOpened();
    void adClosed();

    const std::string& pendingScene() const { return pending; }

    static void describe(platform::TypeBuilder<AdBreak>& t);

private:
    void go();

    std::string pending;
    bool opened = false;
    float waited = 0;
};

}  // namespace ads
