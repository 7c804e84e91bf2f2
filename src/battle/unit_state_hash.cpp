/*
 * Folds the serial, position, lives and target serial of each unit into one 64-bit FNV-1a value,
 * so the result also depends on the order in which the scene lists the units.
 */
#include "battle/unit_state_hash.h"

#include <cstring>

#include "battle/character.h"
#include "platform/scene/scene.h"

namespace battle {

namespace {
class Fnv1a {
public:
    template <class T>
    void add(const T& value) {
        // The raw bytes are hashed, so T must have no padding; 0.0f and -0.0f hash differently.
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes) hash = (hash ^ b) * 0x100000001b3ull;
    }
    std::uint64_t value() const { return hash; }

private:
    std::uint64_t hash = 0xcbf29ce484222325ull;
};
}  // namespace

std::uint64_t unitStateHash(const platform::Scene& scene) {
    Fnv1a h;
    for (const Character* unit : scene.findObjectsOfType<Character>()) {
        platform::Vector3 p = unit->transform().position();
        h.add(unit->gameObject().serial());
        h.add(p.x);
        h.add(p.y);
        h.add(p.z);
        h.add(unit->lives);
        // Zero stands for having no target.
        h.add(unit->currentTarget ? unit->currentTarget->serial() : std::uint64_t(0));
    }
    return h.value();
}

}  // namespace battle
