/*
 * Stores placement as local values and derives the world values from the parent chain when they
 * are read. The setters for world values convert through the parent and end in the local setters,
 * which mark only this transform. A read climbs to the root through refresh() and recompute(), and
 * a level recalculates when it is marked or its parent's version has changed.
 */
#include "platform/scene/transform.h"

#include <algorithm>

#include "platform/scene/game_object.h"

namespace platform {

void Transform::recompute() const {
    if (parentTransform) {
        // The parent must be current before its version is compared and its world values are used.
        parentTransform->refresh();
        if (!dirty && parentVersionSeen == parentTransform->worldVersion) return;
        worldScale = Vector3::scale(parentTransform->worldScale, localScl);
        worldRot = parentTransform->worldRot * localRot;
        // The offset is scaled, then turned, then moved: under an unrotated parent at x 10 with
        // scale 2, a local x of 3 lands at 16.
        worldPos = parentTransform->worldPos +
                   parentTransform->worldRot * Vector3::scale(parentTransform->worldScale, localPos);
        parentVersionSeen = parentTransform->worldVersion;
    } else {
        if (!dirty) return;
        worldScale = localScl;
        worldRot = localRot;
        worldPos = localPos;
    }
    dirty = false;
    // Children notice a change through this count, so it rises only when the values were
    // recalculated.
    ++worldVersion;
}

void Transform::setPosition(Vector3 world) {
    setLocalPosition(parentTransform ? parentTransform->inverseTransformPoint(world) : world);
}

void Transform::setRotation(Quaternion world) {
    setLocalRotation(parentTransform ? parentTransform->rotation().inverse() * world : world);
}

void Transform::setLocalPosition(Vector3 v) {
    localPos = v;
    markDirty();
    // A new local position counts here and on the parent, or is told to the scene for a root;
    // rotation and scale count only here.
    ++childPlacementCount;
    if (parentTransform)
        ++parentTransform->childPlacementCount;
    else
        gameObject().scene().rootMoved();
}

void Transform::setLocalRotation(Quaternion q) {
    // Normalized because inverses and products of this rotation are used throughout as pure turns.
    localRot = q.normalized();
    markDirty();
    ++childPlacementCount;
}

void Transform::setLocalScale(Vector3 v) {
    localScl = v;
    markDirty();
    ++childPlacementCount;
}

Vector3 Transform::transformPoint(Vector3 local) const {
    refresh();
    return worldPos + worldRot * Vector3::scale(worldScale, local);
}

Vector3 Transform::inverseTransformPoint(Vector3 world) const {
    refresh();
    Vector3 p = worldRot.inverse() * (world - worldPos);
    // An axis with zero scale cannot be undone, so its local coordinate becomes 0 instead of a
    // division by zero.
    auto safe = [](float s) { return s == 0 ? 0.0f : 1.0f / s; };
    return {p.x * safe(worldScale.x), p.y * safe(worldScale.y), p.z * safe(worldScale.z)};
}

void Transform::translate(Vector3 translation, Space space) {
    Vector3 delta = space == Space::Self ? rotation() * translation : translation;
    setPosition(position() + delta);
}

void Transform::rotate(Vector3 eulerDegrees, Space space) {
    Quaternion q = Quaternion::euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        setLocalRotation(localRot * q);
    else
        setRotation(q * rotation());
}

void Transform::lookAt(Vector3 worldPoint, Vector3 worldUp) {
    Vector3 forward = worldPoint - position();
    // A point closer than about a millionth of a unit gives no usable direction, so the rotation
    // is kept.
    if (forward.sqrMagnitude() < 1e-12f) return;
    setRotation(Quaternion::lookRotation(forward, worldUp));
}

void Transform::setParent(Transform* newParent, bool keepWorldPlacement) {
    if (newParent == parentTransform) return;
    // Taking itself or a descendant as parent would close a loop, and the walks up the parents
    // would never end.
    if (newParent && (newParent == this || newParent->isChildOf(*this))) return;
    // World values and the active state are read before relinking, since afterwards they would
    // follow the new parent.
    Vector3 worldP = position();
    Quaternion worldR = rotation();
    Vector3 worldS = lossyScale();
    bool wasActive = gameObject().activeInHierarchy();
    if (parentTransform) {
        auto& siblings = parentTransform->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parentTransform = newParent;
    if (newParent) newParent->children.push_back(this);
    // The new parent's count may match the one seen under the old parent.
    markDirty();
    if (keepWorldPlacement) {
        setPosition(worldP);
        setRotation(worldR);
        if (newParent) {
            Vector3 ps = newParent->lossyScale();
            // World scale 6 under a parent scale of 2 gives local 3; a zero parent scale keeps the
            // world value as the local one.
            auto div = [](float a, float b) { return b == 0 ? a : a / b; };
            setLocalScale({div(worldS.x, ps.x), div(worldS.y, ps.y), div(worldS.z, ps.z)});
        } else {
            setLocalScale(worldS);
        }
    }
    gameObject().scene().rootMoved();
    gameObject().scene().reparented(*this, wasActive);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parentTransform) t = t->parentTransform;
    return *t;
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= int(children.size())) return nullptr;
    return children[std::size_t(index)];
}

int Transform::siblingIndex() const {
    if (!parentTransform) return 0;
    auto& s = parentTransform->children;
    // The index is the position in the parent's child list, where setParent appends; a root
    // reports 0.
    return int(std::find(s.begin(), s.end(), this) - s.begin());
}

Transform* Transform::find(std::string_view childName) const {
    for (Transform* c : children)
        if (c->gameObject().name() == childName) return c;
    return nullptr;
}

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = parentTransform; t; t = t->parentTransform)
        if (t == &other) return true;
    return false;
}

}  // namespace platform
