#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scene/object_table.h"

namespace platform {

class GameObject;
class Transform;

// Objects by one of their keys (name or tag), each key's objects in creation order, so that the first
// found is the first made. An object keeps its place in its key's list, so leaving costs constant
// time with no lookup: a battle destroys thousands of objects of one name and one tag in a frame.
// Leaving objects leave holes, closed up by closeHoles at the end of a frame: closing them at once
// touched every remaining object again and again while a burst emptied a list.
class ObjectIndex {
public:
    struct Bucket;
    // An object with the copies a look-up needs, so that listing a key's objects reads the list
    // alone and not every object's memory.
    struct Entry {
        GameObject* object = nullptr;    // null for an empty place
        Transform* transform = nullptr;  // the object's, which it keeps for life
        ObjectTable::Handle handle;
        bool active = false;  // active in the hierarchy
    };
    // Where an object stands in the index; kept by the object itself.
    struct Place {
        Bucket* bucket = nullptr;
        std::size_t slot = 0;
    };

    // The index finds each object's Place through this member.
    explicit ObjectIndex(Place GameObject::*place) : placeOf(place) {}
    ObjectIndex(const ObjectIndex&) = delete;
    ObjectIndex& operator=(const ObjectIndex&) = delete;

    // `active`: whether the object is active in the hierarchy now.
    void insert(const std::string& key, GameObject& object, bool active);
    void erase(GameObject& object);
    void setActive(GameObject& object, bool active);
    // Closes up the lists whose holes have grown to half of them.
    void closeHoles();

    // The key's objects in creation order, with empty places. Valid until the index changes.
    const std::vector<Entry>* find(std::string_view key) const;
    // Stamped anew on every change of the key's list (an object in or out, switched on or off, the
    // list closed up), from one count of the whole index, so that a list that goes and is made again
    // never shows an earlier stamp; 0 while the key has no list.
    std::uint64_t changeStamp(std::string_view key) const;

private:
    void compact(Bucket& bucket);
    void renumber(Bucket& bucket, std::size_t from);
    void changed(Bucket& bucket);

    Place GameObject::*placeOf;
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    // Node-based, so a Bucket stays where it is while other keys come and go.
    std::unordered_map<std::string, Bucket, KeyHash, std::equal_to<>> buckets;
    std::vector<Bucket*> holey;  // buckets with holes past half, each listed once
    std::uint64_t lastStamp = 0;
};

struct ObjectIndex::Bucket {
    std::string key;
    std::vector<ObjectIndex::Entry> objects;
    std::size_t holes = 0;
    // Place in the index's list of buckets to close up, or none.
    std::size_t holeyAt = SIZE_MAX;
    std::uint64_t stamp = 0;
};

inline void ObjectIndex::changed(Bucket& bucket) { bucket.stamp = ++lastStamp; }

}  // namespace platform
