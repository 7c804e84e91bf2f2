#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/content/json_fwd.h"

namespace platform {

class Log;

enum class AnisotropicFiltering { Disable, Enable, ForceEnable };
enum class ShadowProjection { CloseFit, StableFit };

// The detail settings one quality level brings.
struct QualityPreset {
    std::string name;
    int antiAliasing = 0;        // multisample count: 0 (off), 2, 4 or 8
    int vSyncCount = 1;          // 0 off, 1 every vertical blank, 2 every second one
    int masterTextureLimit = 0;  // 0 full resolution; each step halves textures
    int blendWeights = 2;        // bone weights per skinned vertex: 1, 2 or 4
    AnisotropicFiltering anisotropicFiltering = AnisotropicFiltering::Enable;
    float shadowDistance = 50;  // world units from the camera; 0 draws no shadows
    int shadowCascades = 2;     // 0 (one map), 2 or 4
    ShadowProjection shadowProjection = ShadowProjection::StableFit;
};

// The quality levels of content/quality.json and the detail settings in force. Switching the level
// takes over all of that level's details; each detail may then be changed on its own. The renderer
// reads the details every frame and clamps what the device cannot do (a multisample count above the
// device's, a cascade count other than 0, 2 or 4), so the values here stay as they were set.
//   { "defaultLevel": 3, "levels": [ { "name": "Low", "antiAliasing": 0, ... } ] }
// A missing or bad file is logged and the built-in levels are used.
class QualitySettings {
public:
    // Reads content/quality.json from `contentDir`.
    QualitySettings(const std::filesystem::path& contentDir, Log& log);

    int antiAliasing = 0;
    int vSyncCount = 1;
    int masterTextureLimit = 0;
    int blendWeights = 2;
    AnisotropicFiltering anisotropicFiltering = AnisotropicFiltering::Enable;
    float shadowDistance = 50;
    int shadowCascades = 2;
    ShadowProjection shadowProjection = ShadowProjection::StableFit;

    // Index into names(); a level outside them is clamped to the nearest.
    int qualityLevel() const { return level; }
    void setQualityLevel(int index);
    std::vector<std::string> names() const;
    const std::vector<QualityPreset>& levels() const { return presets; }

    // Reads a quality document; throws ContentError naming `file` and the fault. Returns the levels
    // and the default level's index.
    static std::pair<std::vector<QualityPreset>, int> parse(const Json& doc, const std::string& file);
    static std::vector<QualityPreset> builtInLevels();

private:
    void load(const std::filesystem::path& file, Log& log);

    std::vector<QualityPreset> presets;
    int level = 0;
};

}  // namespace platform
