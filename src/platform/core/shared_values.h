#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace platform {

// The program-wide value structs of one App, one per owning class, made on first use; they survive
// scene loads. The App is one, so that game code reaches them as `app.shared<T>()`.
class SharedValues {
public:
    template <class T>
    T& shared() {
        auto it = values.find(typeid(T));
        if (it == values.end()) it = values.emplace(typeid(T), std::make_shared<T>()).first;
        return *static_cast<T*>(it->second.get());
    }
    // The struct of `type`, or null if nobody has used it yet.
    const void* findShared(std::type_index type) const;
    void* findShared(std::type_index type);

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> values;
};

// The struct of T in `values`, made on first use: what the type registry keeps for each shared type.
template <class T>
void* sharedAccessor(SharedValues& values) {
    return &values.shared<T>();
}

}  // namespace platform
