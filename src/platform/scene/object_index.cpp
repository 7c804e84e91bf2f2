#include "platform/scene/object_index.h"

#include <algorithm>

#include "platform/scene/game_object.h"

namespace platform {

void ObjectIndex::insert(const std::string& key, GameObject& object) {
    auto it = buckets.find(key);
    if (it == buckets.end()) it = buckets.emplace(key, Bucket{key, {}, 0}).first;
    Bucket& bucket = it->second;
    Place& place = object.*placeOf;
    place.bucket = &bucket;
    auto& list = bucket.objects;
    GameObject* last = nullptr;
    for (auto r = list.rbegin(); !last && r != list.rend(); ++r) last = *r;
    if (!last || last->serial() < object.serial()) {
        // Almost always: a new object, or one named right after it was made.
        place.slot = list.size();
        list.push_back(&object);
        return;
    }
    // A renamed or retagged object takes its creation place among the others.
    compact(bucket);
    auto at =
        std::lower_bound(list.begin(), list.end(), &object,
                         [](const GameObject* a, const GameObject* b) { return a->serial() < b->serial(); });
    std::size_t slot = std::size_t(at - list.begin());
    list.insert(at, &object);
    renumber(bucket, slot);
}

void ObjectIndex::erase(GameObject& object) {
    Place& place = object.*placeOf;
    Bucket* bucket = place.bucket;
    if (!bucket) return;
    place.bucket = nullptr;
    bucket->objects[place.slot] = nullptr;
    ++bucket->holes;
    if (bucket->holes == bucket->objects.size()) {
        if (bucket->holeyAt != SIZE_MAX) {
            holey[bucket->holeyAt] = holey.back();
            holey[bucket->holeyAt]->holeyAt = bucket->holeyAt;
            holey.pop_back();
        }
        std::string key = std::move(bucket->key);
        buckets.erase(key);
        return;
    }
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
        if (bucket->holes * 2 > bucket->objects.size()) compact(*bucket);
    }
    holey.clear();
}

const std::vector<GameObject*>* ObjectIndex::find(std::string_view key) const {
    auto it = buckets.find(key);
    return it == buckets.end() ? nullptr : &it->second.objects;
}

void ObjectIndex::compact(Bucket& bucket) {
    if (bucket.holes == 0) return;
    std::erase(bucket.objects, nullptr);
    bucket.holes = 0;
    renumber(bucket, 0);
}

void ObjectIndex::renumber(Bucket& bucket, std::size_t from) {
    for (std::size_t i = from; i < bucket.objects.size(); ++i) (bucket.objects[i]->*placeOf).slot = i;
}

}  // namespace platform
