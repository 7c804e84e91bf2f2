#pragma once

#include <stdexcept>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace platform {

// The services of one App by type. The App fills it as it builds them, and a component finds
// here the service it registers with, so that no folder below the App needs to know the App. The
// App is one, so that a helper taking the directory is called with `app()` as before.
class ServiceDirectory {
public:
    // A few entries, looked up on component events: a linear search beats hashing the type name.
    template <class T>
    T& service() const {
        for (const auto& [type, service] : entries)
            if (type == typeid(T)) return *static_cast<T*>(service);
        throw std::logic_error(std::string("no service ") + typeid(T).name());
    }

protected:
    template <class T>
    void provide(T& service) {
        entries.emplace_back(typeid(T), &service);
    }

private:
    std::vector<std::pair<std::type_index, void*>> entries;
};

}  // namespace platform
