/*
 * Keeps a list of objects for each key, ordered by serial, while each listed object's Place points
 * back at its bucket and slot. Erasing blanks the slot and leaves the others where they are;
 * compact later removes the blanks and renumber brings the slots back in step. An object must be
 * erased from its old key before it is inserted under a new one, because insert overwrites its
 * Place.
 */
#include "platform/scene/object_index.h"

#include <algorithm>

#include "platform/scene/game_object.h"

namespace platform {

void ObjectIndex::insert(const std::string& key, GameObject& object, bool active) {
    auto it = buckets.find(key);
    if (it == buckets.end()) it = buckets.emplace(key, Bucket{key, {}, 0}).first;
    Bucket& bucket = it->second;
    Place& place = object.*placeOf;
    place.bucket = &bucket;
    changed(bucket);
    auto& list = bucket.objects;
    Entry entry{&object, &object.transform(), object.objectHandle(), active};
    GameObject* last = nullptr;
    // Steps back over trailing holes to the newest object still listed; null only for a list just
    // made, as erase drops one that is all holes.
    for (auto r = list.rbegin(); !last && r != list.rend(); ++r) last = r->object;
    if (!last || last->serial() < object.serial()) {
        // Almost always: a new object, or one named right after it was made.
        place.slot = list.size();
        list.push_back(entry);
        return;
    }
    // A renamed or retagged object takes its creation place among the others.
    compact(bucket);
    // The search reads the object of each entry it probes, so the holes had to go first. Among
    // serials 3, 7 and 9, a 5 lands in slot 1.
    auto at =
        std::lower_bound(list.begin(), list.end(), object.serial(),
                         [](const Entry& e, std::uint64_t serial) { return e.object->serial() < serial; });
    std::size_t slot = std::size_t(at - list.begin());
    list.insert(at, entry);
    renumber(bucket, slot);
}

void ObjectIndex::erase(GameObject& object) {
    Place& place = object.*placeOf;
    Bucket* bucket = place.bucket;
    if (!bucket) return;
    place.bucket = nullptr;
    bucket->objects[place.slot] = Entry{};
    ++bucket->holes;
    changed(*bucket);
    if (bucket->holes == bucket->objects.size()) {
        // The bucket is about to be destroyed, so its pointer must leave `holey`: the last one
        // listed takes over its position.
        if (bucket->holeyAt != SIZE_MAX) {
            holey[bucket->holeyAt] = holey.back();
            holey[bucket->holeyAt]->holeyAt = bucket->holeyAt;
            holey.pop_back();
        }
        // Moved to a local, so that the key outlives the bucket being erased.
        std::string key = std::move(bucket->key);
        buckets.erase(key);
        return;
    }
    // Three holes in five places qualify (6 > 5), two in four do not.
    if (bucket->holeyAt == SIZE_MAX && bucket->holes * 2 > bucket->objects.size()) {
        bucket->holeyAt = holey.size();
        holey.push_back(bucket);
    }
}

void ObjectIndex::closeHoles() {
    // Closed once they are half the list, so each erase costs constant time on average and, between
    // frames, a lookup never walks more than twice the objects it may find.
    for (Bucket* bucket : holey) {
        bucket->holeyAt = SIZE_MAX;
        // Tested again, since an insert may have compacted or lengthened the list in the meantime.
        if (bucket->holes * 2 > bucket->objects.size()) compact(*bucket);
    }
    holey.clear();
}

void ObjectIndex::setActive(GameObject& object, bool active) {
    const Place& place = object.*placeOf;
    if (!place.bucket) return;
    bool& entryActive = place.bucket->objects[place.slot].active;
    if (entryActive == active) return;
    entryActive = active;
    changed(*place.bucket);
}

const std::vector<ObjectIndex::Entry>* ObjectIndex::find(std::string_view key) const {
    auto it = buckets.find(key);
    return it == buckets.end() ? nullptr : &it->second.objects;
}

std::uint64_t ObjectIndex::changeStamp(std::string_view key) const {
    auto it = buckets.find(key);
    return it == buckets.end() ? 0 : it->second.stamp;
}

void ObjectIndex::compact(Bucket& bucket) {
    if (bucket.holes == 0) return;
    std::erase_if(bucket.objects, [](const Entry& e) { return !e.object; });
    bucket.holes = 0;
    changed(bucket);
    renumber(bucket, 0);
}

void ObjectIndex::renumber(Bucket& bucket, std::size_t from) {
    // Needs a list without holes from `from` on, as each entry's object is written to.
    for (std::size_t i = from; i < bucket.objects.size(); ++i) (bucket.objects[i].object->*placeOf).slot = i;
}

}  // namespace platform
