#include "battle/minimap.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/app/app.h"
#include "platform/content/type_registry.h"
#include "platform/content/vector2_codec.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/ui/rect_transform.h"

using namespace platform;

namespace battle {

namespace {

struct Footprint {
    Rect rect;  // x and z of the lowest corner, extent along x and z
    float top = 0;
};

// The ground area a box collider covers, turned and scaled with its object.
Footprint footprint(const BoxCollider& box) {
    const Transform& t = box.gameObject().transform();
    Vector3 half = box.size / 2;
    float minX = INFINITY, maxX = -INFINITY, minZ = INFINITY, maxZ = -INFINITY, top = -INFINITY;
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                Vector3 p = t.transformPoint(box.center + Vector3{half.x * sx, half.y * sy, half.z * sz});
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
                top = std::max(top, p.y);
            }
    return {{minX, minZ, maxX - minX, maxZ - minZ}, top};
}

// Map rectangle between two map corners, whichever way round.
Rect spanned(Vector2 a, Vector2 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// The part of a convex outline inside a rectangle, found edge by edge of the rectangle.
std::vector<Vector2> clipped(std::vector<Vector2> points, Rect r) {
    struct Edge {
        int axis;  // 0: x, 1: y
        float at;
        bool keepAbove;
    };
    for (Edge e :
         {Edge{0, r.x, true}, Edge{0, r.xMax(), false}, Edge{1, r.y, true}, Edge{1, r.yMax(), false}}) {
        auto value = [&](Vector2 p) { return e.axis == 0 ? p.x : p.y; };
        auto inside = [&](Vector2 p) { return e.keepAbove ? value(p) >= e.at : value(p) <= e.at; };
        std::vector<Vector2> out;
        for (std::size_t i = 0; i < points.size(); ++i) {
            Vector2 a = points[i], b = points[(i + 1) % points.size()];
            if (inside(a)) out.push_back(a);
            if (inside(a) != inside(b)) {
                float t = (e.at - value(a)) / (value(b) - value(a));
                out.push_back(a + (b - a) * t);
            }
        }
        points = std::move(out);
    }
    return points;
}

float groundTop(const Ref<GameObject>& ground) {
    const BoxCollider* box = ground ? ground->getComponent<BoxCollider>() : nullptr;
    return box ? footprint(*box).top : 0;
}

}  // namespace

void Minimap::describe(TypeBuilder<Minimap>& t) {
    t.field("view", &Minimap::view)
        .field("plot", &Minimap::plot)
        .field("ground", &Minimap::ground)
        .field("path", &Minimap::path)
        .field("shown", &Minimap::shown)
        .field("groundColor", &Minimap::groundColor)
        .field("pathColor", &Minimap::pathColor)
        .field("playerCastleColor", &Minimap::playerCastleColor)
        .field("enemyCastleColor", &Minimap::enemyCastleColor)
        .field("knightColor", &Minimap::knightColor)
        .field("enemyColor", &Minimap::enemyColor)
        .field("cameraColor", &Minimap::cameraColor)
        .field("knightDots", &Minimap::knightDots)
        .field("enemyDots", &Minimap::enemyDots)
        .field("cameraView", &Minimap::cameraView)
        .operation("showHide", &Minimap::showHide)
        .operation("setShown", &Minimap::setShown);
}

void Minimap::start() {
    if (!ground) ground = scene().findWithTag("Battle ground");
    setShown(shown);
}

void Minimap::showHide() { setShown(!shown); }

void Minimap::setShown(bool value) {
    shown = value;
    if (view) view->setActive(shown);
    redraw();
}

// After the frame's movement, so that the dots stand where the units are drawn.
void Minimap::lateUpdate() { redraw(); }

MinimapProjection Minimap::projection() const {
    const BoxCollider* box = ground ? ground->getComponent<BoxCollider>() : nullptr;
    const RectTransform* rt = plot ? plot->gameObject().getComponent<RectTransform>() : nullptr;
    if (!box || !rt) return {};
    return MinimapProjection(footprint(*box).rect, rt->size());
}

void Minimap::redraw() {
    knightDots.clear();
    enemyDots.clear();
    cameraView.clear();
    if (plot) plot->clear();
    MinimapProjection p = projection();
    if (!shown || !plot || !p.valid()) return;
    plot->areas.push_back({p.groundOnMap(), groundColor});
    if (path) {
        Vector3 at = path->transform().position(), size = path->transform().lossyScale();
        plot->areas.push_back({spanned(p.toMap(at - size / 2), p.toMap(at + size / 2)), pathColor});
    }
    drawParts(p, "Player Castle", playerCastleColor);
    drawParts(p, "Enemy Castle", enemyCastleColor);
    drawUnits(p, "Knight", knightColor, knightDots);
    drawUnits(p, "Enemy", enemyColor, enemyDots);
    drawCameraView(p);
}

void Minimap::drawParts(const MinimapProjection& p, const char* tag, Color color) {
    for (const Ref<GameObject>& part : scene().findAllWithTag(tag)) {
        const BoxCollider* box = part ? part->getComponent<BoxCollider>() : nullptr;
        if (!box) continue;
        // Walls are thinner than a pixel of the map on a small screen; a metre more each way keeps them.
        Rect r = footprint(*box).rect;
        r = {r.x - 1, r.y - 1, r.width + 2, r.height + 2};
        plot->areas.push_back({spanned(p.toMap({r.x, 0, r.y}), p.toMap({r.xMax(), 0, r.yMax()})), color});
    }
}

void Minimap::drawUnits(const MinimapProjection& p, const char* tag, Color color, std::vector<Vector2>& out) {
    scene().forEachPlacedWithTag(tag, [&](const Transform& unit) {
        Vector2 at = p.toMap(unit.position());
        out.push_back(at);
        plot->dots.push_back({at, color});
        return true;
    });
}

void Minimap::drawCameraView(const MinimapProjection& p) {
    const Camera* camera = Camera::main(scene());
    if (!camera) return;
    float w = float(app().screen().width()), h = float(app().screen().height());
    float y = groundTop(ground);
    float far = std::max(camera->farClipPlane, 1.0f);
    for (Vector2 corner : {Vector2{0, 0}, {0, h}, {w, h}, {w, 0}}) {
        Ray ray = camera->screenPointToRay(corner);
        // A corner above the horizon, or past the far plane, is cut off where the camera stops seeing.
        float reach = far;
        if (ray.direction.y < -1e-4f) reach = std::min(far, (y - ray.origin.y) / ray.direction.y);
        cameraView.push_back(p.toMap(ray.origin + ray.direction * std::max(reach, 0.0f)));
    }
    // Drawn as the part of the ground it covers, so that a view wider or deeper than the lane still
    // shows as a closed shape.
    std::vector<Vector2> seen = clipped(cameraView, p.groundOnMap());
    if (seen.size() >= 3) plot->loops.push_back({std::move(seen), cameraColor});
}

Vector3 Minimap::groundAt(Vector2 screen) const {
    const RectTransform* rt = plot ? plot->gameObject().getComponent<RectTransform>() : nullptr;
    MinimapProjection p = projection();
    if (!rt || !p.valid()) return {};
    Rect r = rt->screenRect();
    if (r.width <= 0 || r.height <= 0) return {};
    Vector3 at = p.toWorld({(screen.x - r.x) / r.width, (screen.y - r.y) / r.height});
    at.y = groundTop(ground);
    return at;
}

void Minimap::moveCameraTo(Vector3 place) {
    Camera* camera = Camera::main(scene());
    if (!camera) return;
    Transform& t = camera->transform();
    Vector3 from = t.position();
    Ray centre = camera->screenPointToRay(
        Vector2{float(app().screen().width()) / 2, float(app().screen().height()) / 2});
    // A camera that looks at the horizon or above has no place in the middle: it stands over the place.
    Vector3 looked = from;
    if (centre.direction.y < -1e-4f)
        looked = centre.origin + centre.direction * ((place.y - centre.origin.y) / centre.direction.y);
    t.setPosition({from.x + place.x - looked.x, from.y, from.z + place.z - looked.z});
}

void Minimap::onPointerDown(const PointerEventData& e) {
    if (shown) moveCameraTo(groundAt(e.position));
}

void Minimap::onDrag(const PointerEventData& e) {
    if (shown) moveCameraTo(groundAt(e.position));
}

}  // namespace battle
