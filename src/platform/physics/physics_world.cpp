#include "platform/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/core/prefetch.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision_dispatcher.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/shape_bounds.h"
#include "platform/physics/split_broadphase.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/time/time.h"

namespace platform {
namespace {

constexpr int groupStatic = 1;  // colliders without a body; moved only by their transforms
constexpr int groupBody = 2;    // rigid bodies and the triggers riding on them
constexpr int groupQuery = 4;   // ray casts
// Statics never meet statics: a trigger reports only when a body takes part.
constexpr int maskStatic = groupBody | groupQuery;
constexpr int maskBody = groupStatic | groupBody | groupQuery;
constexpr int maxStepsPerFrame = 10;
constexpr float minMass = 1e-4f;
constexpr float planeThickness = 1;

// The colliders of one game object in the world: a rigid body whose shape is the object's solid
// colliders, and a stand-alone collision object for each other collider (every collider when the
// object has no body). Rebuilt whole when any of its settings change.
// What every step reads of each record comes first, in as few cache lines as it fits: thousands of
// records are looked over each step and most are passed by.
struct alignas(64) Record {
    struct Follower {
        Collider* collider = nullptr;
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btCollisionObject> object;
        btVector3 offset;  // of the shape's centre, in the object's rotated frame
        // The shape turns with the object: only its centre is moved.
        btTransform placedOn(const btTransform& base) const {
            return btTransform(base.getBasis(), base(offset));
        }
    };
    struct Built {
        ColliderShape shape;
        bool trigger = false;
        int group = 0, mask = 0;
        bool operator==(const Built&) const = default;
    };
    struct Member {
        Collider* collider = nullptr;
        Built built;  // what the Bullet objects were built from, while the record is built
    };

    Transform* transform = nullptr;  // the object's, kept here to save a lookup through the object
    Rigidbody* body = nullptr;
    std::vector<Member> colliders;  // enabled, in the order they joined
    // What the Bullet objects were built from.
    bool built = false;
    bool builtWithBody = false;
    bool builtKinematic = false;
    Vector3 builtScale;
    // The transform as last placed by or into the world; any other value was set by the game.
    Vector3 placedPosition;
    Quaternion placedRotation;
    std::unique_ptr<btRigidBody> rigid;
    std::vector<Follower> followers;

    GameObject* object = nullptr;
    // The game's collision groups of the body: every solid collider's groups, and what any of them meets.
    int bodyGroup = 0, bodyMask = 0;
    float builtMass = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> placeholder;
    std::vector<std::unique_ptr<btCollisionShape>> parts;  // the compound's children
    std::vector<Collider*> solid;                          // collider of each compound child

    bool empty() const { return !body && colliders.empty(); }
    bool dynamic() const { return rigid && !builtKinematic; }
};

// Sync reads the first two cache lines of every record, the first two of each collider and the
// whole of its transform.
constexpr std::size_t recordHotBytes = 2 * cacheLine;
constexpr std::size_t colliderHotBytes = 2 * cacheLine;
constexpr std::size_t collisionObjectHotBytes = 5 * cacheLine;
constexpr std::size_t shapeHotBytes = 2 * cacheLine;
constexpr std::size_t proxyHotBytes = 2 * cacheLine;

Record::Built builtOf(const Collider& c) {
    return {c.shape(), c.isTrigger, c.collisionGroup, c.collisionMask};
}

btVector3 toBullet(Vector3 v) { return {v.x, v.y, v.z}; }
btQuaternion toBullet(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Vector3 fromBullet(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
Quaternion fromBullet(const btQuaternion& q) {
    return {float(q.x()), float(q.y()), float(q.z()), float(q.w())};
}

float axisOf(Vector3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

struct BulletShape {
    std::unique_ptr<btCollisionShape> shape;
    btVector3 offset;  // the shape's centre in the object's rotated, unscaled frame
};

// Bullet keeps a margin inside a box; it must stay below the smallest half extent.
std::unique_ptr<btBoxShape> makeBox(Vector3 half) {
    half = {std::max(half.x, 1e-4f), std::max(half.y, 1e-4f), std::max(half.z, 1e-4f)};
    auto box = std::make_unique<btBoxShape>(toBullet(half));
    box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
    return box;
}

BulletShape makeBulletShape(const ColliderShape& s, Vector3 scale) {
    Vector3 a{std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)};
    BulletShape out;
    out.offset = toBullet(Vector3::scale(s.center, scale));
    switch (s.kind) {
        case ColliderShape::Kind::Box:
            out.shape = makeBox(Vector3::scale(s.size, a) * 0.5f);
            break;
        case ColliderShape::Kind::Sphere:
            out.shape =
                std::make_unique<btSphereShape>(std::max(1e-4f, s.radius * std::max({a.x, a.y, a.z})));
            break;
        case ColliderShape::Kind::Capsule: {
            float across = 0;
            for (int i = 0; i < 3; ++i)
                if (i != s.axis) across = std::max(across, axisOf(a, i));
            float radius = std::max(1e-4f, s.radius * across);
            float straight = std::max(0.0f, s.height * axisOf(a, s.axis) - 2 * radius);
            if (s.axis == 0)
                out.shape = std::make_unique<btCapsuleShapeX>(radius, straight);
            else if (s.axis == 2)
                out.shape = std::make_unique<btCapsuleShapeZ>(radius, straight);
            else
                out.shape = std::make_unique<btCapsuleShape>(radius, straight);
            break;
        }
        case ColliderShape::Kind::Plane:
            out.shape = makeBox({0.5f * s.size.x * a.x, 0.5f * planeThickness, 0.5f * s.size.z * a.z});
            out.offset -= btVector3(0, 0.5f * planeThickness, 0);
            break;
    }
    return out;
}

Record* recordOf(const btCollisionObject* o) { return static_cast<Record*>(o->getUserPointer()); }

Collider* colliderOf(const btCollisionObject* o, int childIndex) {
    Record* r = recordOf(o);
    if (!r) return nullptr;
    int follower = o->getUserIndex();
    if (follower >= 0)
        return std::size_t(follower) < r->followers.size() ? r->followers[follower].collider : nullptr;
    if (r->solid.empty()) return nullptr;
    return childIndex >= 0 && std::size_t(childIndex) < r->solid.size() ? r->solid[childIndex]
                                                                        : r->solid.front();
}

// The game's collision group and mask of one Bullet object: a follower's collider's, or its body's.
std::pair<int, int> gameGroups(const Record& r, const btCollisionObject& o) {
    int follower = o.getUserIndex();
    if (follower >= 0 && std::size_t(follower) < r.followers.size() && r.followers[follower].collider) {
        const Collider& c = *r.followers[follower].collider;
        return {c.collisionGroup, c.collisionMask};
    }
    return {r.bodyGroup, r.bodyMask};
}

btTransform placement(const Transform& t) {
    return btTransform(toBullet(t.rotation()), toBullet(t.position()));
}

// A child without a body of its own is part of its parent to the game: the two never meet. The
// test is made when a pair first overlaps, so an arrow stuck in a unit keeps the contact it had.
struct HierarchyFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
            !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        auto* oa = static_cast<btCollisionObject*>(a->m_clientObject);
        auto* ob = static_cast<btCollisionObject*>(b->m_clientObject);
        Record* ra = recordOf(oa);
        Record* rb = recordOf(ob);
        if (!ra || !rb) return true;
        if (ra == rb) return false;
        auto [groupA, maskA] = gameGroups(*ra, *oa);
        auto [groupB, maskB] = gameGroups(*rb, *ob);
        if (!(groupA & maskB) || !(groupB & maskA)) return false;
        const Transform& ta = *ra->transform;
        const Transform& tb = *rb->transform;
        return !(ta.isChildOf(tb) && !ra->body) && !(tb.isChildOf(ta) && !rb->body);
    }
};

struct FirstSolidHit final : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    int childIndex = -1;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // Called only for a hit closer than any so far.
        childIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
};

// Bullet damps by (1 - d) per second; a drag of k per second takes k × step off the velocity each step.
btScalar bulletDamping(float drag, float step) {
    float kept = std::clamp(1.0f - drag * step, 0.0f, 1.0f);
    return std::clamp(btScalar(1) - std::pow(btScalar(kept), btScalar(1) / btScalar(step)), btScalar(0),
                      btScalar(1));
}

// Parameter t along origin + t·dir where the ray leaves the box, or negative if it misses it.
float exitDistance(Vector3 origin, Vector3 dir, Vector3 lo, Vector3 hi) {
    float enter = 0, leave = std::numeric_limits<float>::infinity();
    const float o[3] = {origin.x, origin.y, origin.z}, d[3] = {dir.x, dir.y, dir.z};
    const float l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < l[i] || o[i] > h[i]) return -1;
            continue;
        }
        float t0 = (l[i] - o[i]) / d[i], t1 = (h[i] - o[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    return enter <= leave ? leave : -1;
}

}  // namespace

struct PhysicsWorld::Impl {
    explicit Impl(Time& clock) : clock(clock) {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Statics are moved by hand and refreshed then; only awake bodies need new bounds each step.
        world.setForceUpdateAllAabbs(false);
        world.getPairCache()->setOverlapFilterCallback(&filter);
    }
    ~Impl() {
        for (auto& [serial, r] : records) teardown(*r);
    }

    Time& clock;
    btDefaultCollisionConfiguration config;
    CollisionDispatcher dispatcher{&config};
    // Statics never meet statics, and most colliders are statics moved by the game every frame.
    SplitBroadphase broadphase{groupStatic};
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    HierarchyFilter filter;

    // By the object's serial, so that every pass runs in creation order and runs repeat exactly.
    std::map<std::uint64_t, std::unique_ptr<Record>> records;
    // The records in the same order, for the passes of every step: walking the tree cost more than
    // the work done on most of its records. New objects come last, so arrows joining and leaving
    // every frame keep it in order without a rebuild.
    std::vector<Record*> ordered;
    bool orderStale = false;
    std::vector<std::uint64_t> dirty;
    using Pair = std::pair<std::uint64_t, std::uint64_t>;
    std::vector<Pair> touching;  // trigger pairs overlapping after the last step, by collider serial, sorted

    double accumulator = 0;
    double lastClock = 0;
    std::uint64_t steps = 0;

    Record& recordFor(GameObject& object) {
        auto& slot = records[object.serial()];
        if (!slot) {
            slot = std::make_unique<Record>();
            slot->object = &object;
            slot->transform = &object.transform();
            if (!orderStale && (ordered.empty() || ordered.back()->object->serial() < object.serial()))
                ordered.push_back(slot.get());
            else
                orderStale = true;
        }
        return *slot;
    }
    Record* find(const GameObject& object) {
        auto it = records.find(object.serial());
        return it == records.end() ? nullptr : it->second.get();
    }
    void markDirty(Record& r) {
        teardown(r);
        dirty.push_back(r.object->serial());
    }
    void dropIfEmpty(Record& r) {
        if (!r.empty()) return;
        if (!orderStale) std::erase(ordered, &r);
        records.erase(r.object->serial());
    }

    const std::vector<Record*>& inOrder() {
        if (orderStale) {
            ordered.clear();
            ordered.reserve(records.size());
            for (auto& [serial, r] : records) ordered.push_back(r.get());
            orderStale = false;
        }
        return ordered;
    }

    void teardown(Record& r) {
        for (auto& f : r.followers) world.removeCollisionObject(f.object.get());
        r.followers.clear();
        if (r.rigid) world.removeRigidBody(r.rigid.get());
        r.rigid.reset();
        r.compound.reset();
        r.placeholder.reset();
        r.parts.clear();
        r.solid.clear();
        r.built = false;
        r.bodyGroup = r.bodyMask = 0;
    }

    void addFollower(Record& r, Collider& c, Vector3 scale, const btTransform& base, bool onBody) {
        BulletShape made = makeBulletShape(c.shape(), scale);
        Record::Follower f;
        f.collider = &c;
        f.shape = std::move(made.shape);
        f.offset = made.offset;
        f.object = std::make_unique<btCollisionObject>();
        f.object->setCollisionShape(f.shape.get());
        f.object->setWorldTransform(f.placedOn(base));
        int flags = f.object->getCollisionFlags();
        if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (onBody) {
            flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
            f.object->setActivationState(DISABLE_DEACTIVATION);
        } else {
            // Asleep, the step's bounds update passes it by; the dispatcher still counts it awake.
            f.object->setActivationState(ISLAND_SLEEPING);
        }
        f.object->setCollisionFlags(flags);
        f.object->setUserPointer(&r);
        f.object->setUserIndex(int(r.followers.size()));
        btCollisionObject* raw = f.object.get();
        r.followers.push_back(std::move(f));
        world.addCollisionObject(raw, onBody ? groupBody : groupStatic, onBody ? maskBody : maskStatic);
    }

    void build(Record& r) {
        teardown(r);
        if (r.empty()) return;
        Transform& t = *r.transform;
        Vector3 scale = t.lossyScale();
        btTransform base = placement(t);
        r.builtScale = scale;
        r.builtWithBody = r.body != nullptr;
        r.builtKinematic = r.body && r.body->isKinematic;
        for (Record::Member& m : r.colliders) m.built = builtOf(*m.collider);
        r.built = true;
        r.placedPosition = t.position();
        r.placedRotation = t.rotation();

        if (!r.body) {
            for (Record::Member& m : r.colliders) addFollower(r, *m.collider, scale, base, false);
            return;
        }
        r.compound = std::make_unique<btCompoundShape>();
        for (Record::Member& m : r.colliders) {
            Collider* c = m.collider;
            if (c->isTrigger) continue;
            BulletShape made = makeBulletShape(c->shape(), scale);
            r.compound->addChildShape(btTransform(btQuaternion::getIdentity(), made.offset),
                                      made.shape.get());
            r.parts.push_back(std::move(made.shape));
            r.solid.push_back(c);
            r.bodyGroup |= c->collisionGroup;
            r.bodyMask |= c->collisionMask;
        }
        btCollisionShape* shape = r.compound.get();
        int group = groupBody, mask = maskBody;
        if (r.solid.empty()) {
            // A body with nothing solid still falls and moves; it touches nothing.
            r.placeholder = std::make_unique<btSphereShape>(btScalar(0.05));
            shape = r.placeholder.get();
            group = mask = 0;
        }
        Rigidbody& b = *r.body;
        float mass = r.builtKinematic ? 0 : std::max(minMass, b.mass);
        btVector3 inertia(0, 0, 0);
        if (!r.builtKinematic) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = base;
        r.rigid = std::make_unique<btRigidBody>(info);
        r.builtMass = mass;
        r.rigid->setUserPointer(&r);
        r.rigid->setUserIndex(-1);
        if (r.builtKinematic) {
            r.rigid->setCollisionFlags(r.rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            r.rigid->setActivationState(DISABLE_DEACTIVATION);
            b.linear = b.angular = Vector3::zero();
        } else {
            r.rigid->setLinearVelocity(toBullet(b.linear));
            r.rigid->setAngularVelocity(toBullet(b.angular));
            r.rigid->setSleepingThresholds(0.1f, 0.1f);
        }
        b.velocitySet = false;
        world.addRigidBody(r.rigid.get(), group, mask);
        for (Record::Member& m : r.colliders)
            if (m.collider->isTrigger) addFollower(r, *m.collider, scale, base, true);
    }

    bool settingsChanged(const Record& r) const {
        if (r.builtWithBody != (r.body != nullptr)) return true;
        if (r.body && r.body->isKinematic != r.builtKinematic) return true;
        if (!r.built) return true;
        for (const Record::Member& m : r.colliders)
            if (!(builtOf(*m.collider) == m.built)) return true;
        return r.transform->lossyScale() != r.builtScale;
    }

    void flush() {
        if (dirty.empty()) return;
        std::vector<std::uint64_t> batch;
        batch.swap(dirty);
        std::sort(batch.begin(), batch.end());
        batch.erase(std::unique(batch.begin(), batch.end()), batch.end());
        for (std::uint64_t serial : batch) {
            auto it = records.find(serial);
            if (it != records.end()) build(*it->second);
        }
    }

    // Brings the world up to date with the scene: changed settings, and transforms moved by the game.
    void sync() {
        flush();
        const std::vector<Record*>& order = inOrder();
        for (std::size_t i = 0; i < order.size(); ++i) {
            // The records, their colliders and their transforms lie all over the heap: ask for each
            // one's memory some records ahead, a link of the chain at a time.
            if (i + 24 < order.size()) prefetchBytes(order[i + 24], recordHotBytes);
            if (i + 14 < order.size()) {
                const Record& ahead = *order[i + 14];
                prefetchBytes(ahead.colliders.data(), ahead.colliders.size() * sizeof(Record::Member));
                prefetchBytes(ahead.transform, sizeof(Transform));
            }
            if (i + 6 < order.size()) {
                const Record& ahead = *order[i + 6];
                if (!ahead.colliders.empty())
                    prefetchBytes(ahead.colliders.front().collider, colliderHotBytes);
                prefetchBytes(ahead.followers.data(), ahead.followers.size() * sizeof(Record::Follower));
            }
            // Most records moved: so will this one's collision object, and moving it reads its bounds'
            // part of the object too, then its shape and its broadphase entry.
            if (i + 4 < order.size() && !order[i + 4]->followers.empty())
                prefetchBytes(order[i + 4]->followers.front().object.get(), collisionObjectHotBytes);
            if (i + 2 < order.size() && !order[i + 2]->followers.empty()) {
                const btCollisionObject& ahead = *order[i + 2]->followers.front().object;
                prefetchBytes(ahead.getCollisionShape(), shapeHotBytes);
                prefetchBytes(ahead.getBroadphaseHandle(), proxyHotBytes);
            }
            Record& r = *order[i];
            if (settingsChanged(r)) {
                build(r);
                continue;
            }
            Transform& t = *r.transform;
            Vector3 p = t.position();
            Quaternion q = t.rotation();
            if (p == r.placedPosition && q == r.placedRotation) continue;
            r.placedPosition = p;
            r.placedRotation = q;
            btTransform base = placement(t);
            if (r.rigid) {
                // A kinematic body takes its velocity from this move at the next step.
                r.rigid->setWorldTransform(base);
                if (!r.builtKinematic) {
                    r.rigid->setInterpolationWorldTransform(base);
                    r.rigid->activate(true);
                }
                world.updateSingleAabb(r.rigid.get());
            }
            moveFollowers(r, base);
        }
    }

    void moveFollowers(Record& r, const btTransform& base) {
        for (auto& f : r.followers) {
            f.object->setWorldTransform(f.placedOn(base));
            placeBounds(*f.object);
        }
    }

    // As the world's own bounds update would, which also sets aside a moving object grown too large.
    void placeBounds(btCollisionObject& o) {
        ShapeBounds b;
        if (ShapeBounds::of(o, b) && (o.isStaticObject() || (b.max - b.min).length2() < btScalar(1e12)))
            broadphase.setAabb(o.getBroadphaseHandle(), b.min, b.max, &dispatcher);
        else
            world.updateSingleAabb(&o);
    }

    void applyBodySettings(Record& r, float dt) {
        Rigidbody& b = *r.body;
        btRigidBody& rb = *r.rigid;
        float mass = std::max(minMass, b.mass);
        if (mass != r.builtMass) {
            btVector3 inertia(0, 0, 0);
            rb.getCollisionShape()->calculateLocalInertia(mass, inertia);
            rb.setMassProps(mass, inertia);
            rb.updateInertiaTensor();
            r.builtMass = mass;
        }
        rb.setGravity(b.useGravity ? world.getGravity() : btVector3(0, 0, 0));
        rb.setDamping(bulletDamping(b.drag, dt), bulletDamping(b.angularDrag, dt));
        if (b.velocitySet) {
            rb.setLinearVelocity(toBullet(b.linear));
            rb.setAngularVelocity(toBullet(b.angular));
            b.velocitySet = false;
            rb.activate(true);
        }
        Vector3 dv = (b.impulseSum + b.forceSum * dt) / mass + b.velocityChangeSum + b.accelerationSum * dt;
        b.forceSum = b.impulseSum = b.accelerationSum = b.velocityChangeSum = Vector3::zero();
        if (dv != Vector3::zero()) {
            rb.setLinearVelocity(rb.getLinearVelocity() + toBullet(dv));
            rb.activate(true);
        }
    }

    void simulate(float dt) {
        for (Record* r : inOrder())
            if (r->dynamic()) applyBodySettings(*r, dt);
        world.stepSimulation(dt, 0, dt);
        ++steps;
        for (Record* rp : inOrder()) {
            Record& r = *rp;
            if (!r.dynamic()) continue;
            const btTransform& w = r.rigid->getWorldTransform();
            Transform& t = *r.transform;
            t.setPosition(fromBullet(w.getOrigin()));
            t.setRotation(fromBullet(w.getRotation()));
            r.placedPosition = t.position();
            r.placedRotation = t.rotation();
            r.body->linear = fromBullet(r.rigid->getLinearVelocity());
            r.body->angular = fromBullet(r.rigid->getAngularVelocity());
            moveFollowers(r, w);
        }
    }

    // Trigger pairs that began to overlap in the last step, in a stable order.
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> newTriggerContacts() {
        struct Contact {
            Pair key;
            Collider* a;
            Collider* b;
        };
        std::vector<Contact> now;
        int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* a = m->getBody0();
            const btCollisionObject* b = m->getBody1();
            if (!((a->getCollisionFlags() | b->getCollisionFlags()) &
                  btCollisionObject::CF_NO_CONTACT_RESPONSE))
                continue;
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                if (pt.getDistance() > 0) continue;
                Collider* ca = colliderOf(a, pt.m_index0);
                Collider* cb = colliderOf(b, pt.m_index1);
                if (!ca || !cb || ca == cb) continue;
                // Only a trigger's own pairs count, not a solid child of a body meeting another solid.
                if (!ca->isTrigger && !cb->isTrigger) continue;
                if (ca->serial() > cb->serial()) std::swap(ca, cb);
                now.push_back({Pair{ca->serial(), cb->serial()}, ca, cb});
            }
        }
        // Sorted vectors rather than trees: thousands of pairs touch in a crowded battle.
        std::sort(now.begin(), now.end(), [](const Contact& x, const Contact& y) { return x.key < y.key; });
        now.erase(std::unique(now.begin(), now.end(),
                              [](const Contact& x, const Contact& y) { return x.key == y.key; }),
                  now.end());
        std::vector<std::pair<Ref<Collider>, Ref<Collider>>> began;
        std::vector<Pair> keys;
        keys.reserve(now.size());
        for (const Contact& c : now) {
            keys.push_back(c.key);
            if (!std::binary_search(touching.begin(), touching.end(), c.key)) began.emplace_back(c.a, c.b);
        }
        touching = std::move(keys);
        return began;
    }

    static void deliver(const Ref<Collider>& self, const Ref<Collider>& other) {
        if (!self || !other || !self->gameObject().activeInHierarchy()) return;
        std::vector<Ref<Behaviour>> receivers;
        for (Behaviour* b : self->gameObject().getComponents<Behaviour>()) receivers.emplace_back(b);
        for (auto& r : receivers) {
            if (!self || !other) return;
            Behaviour* b = r.get();
            if (b && b->awoken() && b->gameObject().activeInHierarchy()) b->onTriggerEnter(*other);
        }
    }

    void fixedStep(float dt) {
        simulate(dt);
        // The world is still now: callbacks may add, remove and move anything.
        for (auto& [a, b] : newTriggerContacts()) {
            deliver(a, b);
            deliver(b, a);
        }
    }
};

PhysicsWorld::PhysicsWorld(Time& clock) : impl(std::make_unique<Impl>(clock)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::step() {
    Impl& w = *impl;
    double now = w.clock.timeAsDouble();
    w.accumulator += now - w.lastClock;
    w.lastClock = now;
    // Also without a step, so that ray casts see what the game moved.
    w.sync();
    const double length = double(Time::fixedDeltaTime);
    int taken = 0;
    while (w.accumulator + 1e-9 >= length) {
        if (taken == maxStepsPerFrame) {
            w.accumulator = 0;
            break;
        }
        w.accumulator -= length;
        if (taken > 0) w.sync();
        w.fixedStep(Time::fixedDeltaTime);
        ++taken;
    }
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vector3 origin, Vector3 direction, float maxDistance) {
    Impl& w = *impl;
    w.flush();
    float length = direction.magnitude();
    if (!(length > 1e-12f) || !(maxDistance > 0)) return std::nullopt;
    Vector3 dir = direction / length;
    // An unbounded ray ends where it leaves the world's bounds, which keeps the hit fraction precise.
    btVector3 lo, hi;
    w.broadphase.getBroadphaseAabb(lo, hi);
    float leave = exitDistance(origin, dir, fromBullet(lo) - Vector3::one(), fromBullet(hi) + Vector3::one());
    if (leave <= 0) return std::nullopt;
    float reach = std::min(maxDistance, leave);
    btVector3 from = toBullet(origin), to = toBullet(origin + dir * reach);
    FirstSolidHit hit(from, to);
    hit.m_collisionFilterGroup = groupQuery;
    hit.m_collisionFilterMask = groupStatic | groupBody;
    w.world.rayTest(from, to, hit);
    if (!hit.hasHit()) return std::nullopt;
    Collider* collider = colliderOf(hit.m_collisionObject, hit.childIndex);
    if (!collider) return std::nullopt;
    RaycastHit out;
    out.distance = float(hit.m_closestHitFraction) * reach;
    out.point = origin + dir * out.distance;
    out.normal = fromBullet(hit.m_hitNormalWorld).normalized();
    out.collider = collider;
    out.gameObject = &collider->gameObject();
    return out;
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Ray& ray, float maxDistance) {
    return raycast(ray.origin, ray.direction, maxDistance);
}

Vector3 PhysicsWorld::gravity() const { return fromBullet(impl->world.getGravity()); }

void PhysicsWorld::setGravity(Vector3 g) { impl->world.setGravity(toBullet(g)); }

std::uint64_t PhysicsWorld::stepCount() const { return impl->steps; }

void PhysicsWorld::add(Collider& collider) {
    Record& r = impl->recordFor(collider.gameObject());
    if (std::none_of(r.colliders.begin(), r.colliders.end(),
                     [&](const Record::Member& m) { return m.collider == &collider; }))
        r.colliders.push_back({&collider, {}});
    impl->markDirty(r);
}

void PhysicsWorld::remove(Collider& collider) {
    Record* r = impl->find(collider.gameObject());
    if (!r) return;
    impl->markDirty(*r);
    std::erase_if(r->colliders, [&](const Record::Member& m) { return m.collider == &collider; });
    impl->dropIfEmpty(*r);
}

void PhysicsWorld::add(Rigidbody& body) {
    Record& r = impl->recordFor(body.gameObject());
    // A second body on one object is ignored, as only one can move it.
    if (!r.body) r.body = &body;
    impl->markDirty(r);
}

void PhysicsWorld::remove(Rigidbody& body) {
    Record* r = impl->find(body.gameObject());
    if (!r || r->body != &body) return;
    impl->markDirty(*r);
    r->body = nullptr;
    impl->dropIfEmpty(*r);
}

}  // namespace platform
