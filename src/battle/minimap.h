#pragma once

#include <vector>

#include "battle/minimap_projection.h"
#include "platform/core/color.h"
#include "platform/core/vector2.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/ui/plot.h"
#include "platform/ui/pointer_handlers.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace battle {

// The battle seen from above in a corner of the screen: the ground and its path, both castles' parts,
// every unit as a dot in its side's colour and the main camera's view on the ground as an outline. A
// press or a drag on it moves the camera to look at that place. The marks are redrawn each frame
// while it is shown, one pass over each side's units by tag, so a thousand units cost little.
class Minimap : public platform::Behaviour,
                public platform::PointerDownHandler,
                public platform::DragHandler {
public:
    // The part that shows and hides, whose graphics take the pointer; and the plot the map is drawn on.
    platform::Ref<platform::GameObject> view;
    platform::Ref<platform::Plot> plot;
    // Its box collider bounds the map; without one the map is empty.
    platform::Ref<platform::GameObject> ground;
    // A plane (one unit across, scaled) drawn as the lane's path; may be unset.
    platform::Ref<platform::GameObject> path;
    bool shown = true;
    platform::Color groundColor{0.3f, 0.5f, 0.26f, 1};
    platform::Color pathColor{0.62f, 0.5f, 0.34f, 1};
    platform::Color playerCastleColor{0.55f, 0.68f, 1, 1};
    platform::Color enemyCastleColor{1, 0.62f, 0.55f, 1};
    platform::Color knightColor{0.2f, 0.45f, 1, 1};
    platform::Color enemyColor{1, 0.22f, 0.18f, 1};
    platform::Color cameraColor = platform::Color::white();

    // What the map shows, as fractions of the plot from its bottom left, rewritten each frame while
    // shown and empty while hidden: each side's units and the corners of the camera's view on the
    // ground (near left, far left, far right, near right).
    std::vector<platform::Vector2> knightDots, enemyDots, cameraView;

    void start() override;
    void lateUpdate() override;

    // For the "Show/hide minimap" button.
    void showHide();
    void setShown(bool value);
    // Moves the main camera, keeping its height and direction, so that the middle of the screen looks
    // at this place on the ground (held inside the ground).
    void moveCameraTo(platform::Vector3 place);
    // The world place under a screen point on the map.
    platform::Vector3 groundAt(platform::Vector2 screen) const;

    void onPointerDown(const platform::PointerEventData& e) override;
    void onDrag(const platform::PointerEventData& e) override;

    static void describe(platform::TypeBuilder<Minimap>& t);

private:
    MinimapProjection projection() const;
    void redraw();
    void drawParts(const MinimapProjection& p, const char* tag, platform::Color color);
    void drawUnits(const MinimapProjection& p, const char* tag, platform::Color color,
                   std::vector<platform::Vector2>& out);
    void drawCameraView(const MinimapProjection& p);
};

}  // namespace battle
