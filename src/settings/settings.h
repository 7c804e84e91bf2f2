#pragma once

#include <optional>

#include "platform/app/app.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/slider.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace settings {

// The in-game settings menu. Every choice takes effect at once and is stored, and the first frame
// restores them all. A stored camera move speed of 0 counts as a first start and clears the whole
// store, so the move-speed slider must never reach 0.
class Settings : public platform::Behaviour {
public:
    struct Shared {
        // "Settings menu content"; the touch layouts hide their buttons while it is shown.
        platform::Ref<platform::GameObject> settingsMenu;

        static void describe(platform::TypeBuilder<Shared>& t);
    };
    static Shared& shared(platform::App& app) { return app.shared<Shared>(); }

    // Duel scenes: opening the menu leaves the time scale alone.
    bool multiplayer = false;
    // Clears the whole store and writes the defaults at every start.
    bool deletePreferences = false;

    platform::Ref<platform::Dropdown> qualityDropdown, antiAliasingDropdown, VsyncDropdown,
        textureQualityDropdown, blendWeightsDropdown, anisotropicFilteringDropdown, shadowCascadesDropdown,
        shadowProjectionDropdown;
    platform::Ref<platform::Slider> brightnessSlider, volumeSlider, shadowDistanceSlider, camMoveSpeedSlider,
        camZoomSpeedSlider, camMouseSensitivitySlider, camClampAngleSlider;

    // Found by name at the first frame.
    platform::Ref<platform::GameObject> generalPanel, musicPanel, lightingPanel, cameraPanel;

    void start() override;
    // Escape closes the open menu.
    void update() override;

    void SetQuality(int qualityLevel);
    void AntiAliasing(int antiAliasingOptions);
    void VSync(int vsync);
    void TextureQuality(int textureQuality);
    void SetBlendWeights(int weights);
    void SetAnisotropicFiltering(int Filtering);
    void SetShadowCascades(int cascades);
    void SetShadowProjection(int projection);
    void SetAmbientLight();
    void SetVolume();
    void Mute();
    void SetShadowDistance();
    void SetCamMoveSpeed();
    void SetCamZoomSpeed();
    void SetCamMouseSensitivity();
    void SetCamClampAngle();
    void GeneralPanelActive();
    void MusicPanelActive();
    void LightningPanelActive();
    void CameraPanelActive();
    void openSettingsMenu();
    void closeSettingsMenu();
    void DeletePreferences();

    static void describe(platform::TypeBuilder<Settings>& t);

private:
    // Each applies the stored choice to the render settings and shows it on its widget.
    void restoreBlendWeights();
    void restoreAntiAliasing();
    void restoreVsync();
    void restoreTextureQuality();
    void restoreAnisotropicFiltering();
    void restoreShadowDistance();
    void restoreShadowCascades();
    void restoreShadowProjection();
    void restoreCamera(float& value, const char* key, platform::Slider* slider);
    void showOnly(platform::GameObject* panel);

    // The time scale in force when the menu opened; closing restores it.
    std::optional<float> scaleBeforeOpen;
};

}  // namespace settings
