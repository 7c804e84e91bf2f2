#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/quaternion.h"
#include "platform/core/vector3.h"
#include "platform/scene/component.h"

namespace platform {

enum class Space { Self, World };

// Placement of a game object relative to its parent, with its world placement cached until it or an
// ancestor moves. Scale is applied per axis and does not shear under rotation.
// A move marks only the moved transform: a child checks its cache against a count its parent bumps
// on every recompute, so a unit with many parts moves in constant time, and a read costs one
// comparison per ancestor.
class Transform final : public Component {
public:
    Vector3 position() const {
        refresh();
        return worldPos;
    }
    void setPosition(Vector3 world);
    Quaternion rotation() const {
        refresh();
        return worldRot;
    }
    void setRotation(Quaternion world);
    Vector3 localPosition() const { return localPos; }
    void setLocalPosition(Vector3 v);
    Quaternion localRotation() const { return localRot; }
    void setLocalRotation(Quaternion q);
    Vector3 localScale() const { return localScl; }
    void setLocalScale(Vector3 v);
    Vector3 lossyScale() const {
        refresh();
        return worldScale;
    }

    // World rotation as Euler angles in degrees (pitch, yaw, roll); see Quaternion::eulerAngles.
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vector3 degrees) { setRotation(Quaternion::euler(degrees)); }
    Vector3 localEulerAngles() const { return localRot.eulerAngles(); }
    void setLocalEulerAngles(Vector3 degrees) { setLocalRotation(Quaternion::euler(degrees)); }

    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }

    // Moves by `translation`, given in this object's own axes (Self) or in world axes.
    void translate(Vector3 translation, Space space = Space::Self);
    void rotate(Vector3 eulerDegrees, Space space = Space::Self);
    // Turns the forward axis toward a world point, keeping `worldUp` as up as possible.
    void lookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());

    Vector3 transformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 inverseTransformDirection(Vector3 world) const { return rotation().inverse() * world; }
    Vector3 transformPoint(Vector3 local) const;
    Vector3 inverseTransformPoint(Vector3 world) const;

    // Changes whenever this transform's children may move in the world through a change here: its
    // own position, rotation or scale set, or a child's local position.
    std::uint64_t childPlacement() const { return childPlacementCount; }

    Transform* parent() const { return parentTransform; }
    // With keepWorldPlacement the object stays where it is in the world; otherwise its local values
    // are kept and it moves with the new parent. A parent inside this object's own subtree is refused.
    void setParent(Transform* newParent, bool keepWorldPlacement = true);
    Transform& root();
    int childCount() const { return int(children.size()); }
    Transform* child(int index) const;
    const std::vector<Transform*>& childList() const { return children; }
    int siblingIndex() const;
    // The direct child of that name, active or not; null if none.
    Transform* find(std::string_view childName) const;
    bool isChildOf(const Transform& other) const;

private:
    friend class Scene;
    void markDirty() { dirty = true; }
    void refresh() const {
        if (dirty || parentTransform) recompute();
    }
    void recompute() const;

    Vector3 localPos;
    Quaternion localRot;
    Vector3 localScl = Vector3::one();
    Transform* parentTransform = nullptr;
    std::vector<Transform*> children;
    std::uint64_t childPlacementCount = 0;

    mutable bool dirty = true;
    // Bumped each time the world values below are recomputed; what the parent's count was then.
    mutable std::uint32_t worldVersion = 0;
    mutable std::uint32_t parentVersionSeen = 0;
    mutable Vector3 worldPos;
    mutable Quaternion worldRot;
    mutable Vector3 worldScale = Vector3::one();
};

}  // namespace platform
