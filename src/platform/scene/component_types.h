#pragma once

#include <string_view>
#include <typeindex>

namespace platform {

class Component;
class Log;
struct TypeInfo;

// What the scene and its routines ask of the type registry, which is built on top of them: the
// registered type of a component class, and operations called by name.
class ComponentTypes {
public:
    // Null for a class the registry does not know.
    virtual const TypeInfo* typeOf(std::type_index type) const = 0;
    virtual bool hasOperation(const Component& target, std::string_view operation) const = 0;
    // A call without arguments; a refused one leaves a log line.
    virtual void callOperation(Component& target, std::string_view operation, Log& log) const = 0;

protected:
    ~ComponentTypes() = default;
};

}  // namespace platform
