#pragma once

#include <memory>

#include "platform/core/vector3.h"
#include "platform/render/frame_renderer.h"

namespace platform {
namespace ads {
class HouseAdPainter;
class SimulatedAdNetwork;
}  // namespace ads

class ImGuiGlBackend;
class Input;
class MeshPass;
class ParticleWorld;
class ProceduralTextures;
class QualitySettings;
class RenderSettings;
class Scene;
class SceneTarget;
class Screen;
class ServiceDirectory;
class ShadowMap;
class UiPainter;
class UserInterface;
class WorldQuadPass;

// The window's renderer: the main camera's view of every mesh, lit by the sun and the ambient light,
// with shadows, particles and world-space canvases, then the interface on top. It reads the quality
// settings every frame, so a change shows in the next frame. Needs a current GL 3.3 core context
// for its whole life. It takes what it draws from the App's services as it is made.
class GlRenderer final : public FrameRenderer {
public:
    // Where the sunlight travels: from high in the south-east, down across the field.
    static constexpr Vector3 sunEuler{50, -30, 0};

    explicit GlRenderer(ServiceDirectory& services);
    ~GlRenderer() override;

    void render() override;

    struct Stats {
        std::size_t meshes = 0, quads = 0;
        int samples = 0, cascades = 0;
        int textureBaseLevel = 0;  // the finest mip level of the surface patterns in use
        float anisotropy = 1;
    };
    const Stats& lastFrame() const { return stats; }

private:
    Screen& screen;
    const QualitySettings& quality;
    const RenderSettings& renderSettings;
    const Scene& scene;
    const ParticleWorld& particles;
    UserInterface& ui;
    const Input& input;
    const ads::SimulatedAdNetwork& adNetwork;
    std::unique_ptr<SceneTarget> target;
    std::unique_ptr<MeshPass> meshes;
    std::unique_ptr<ProceduralTextures> surfaces;
    std::unique_ptr<ShadowMap> shadows;
    std::unique_ptr<WorldQuadPass> quads;
    std::unique_ptr<ImGuiGlBackend> imgui;
    std::unique_ptr<UiPainter> painter;
    std::unique_ptr<ads::HouseAdPainter> adPainter;
    int maxSamples = 0;
    Stats stats;
};

}  // namespace platform
