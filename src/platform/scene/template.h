#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/quaternion.h"
#include "platform/core/vector3.h"
#include "platform/scene/field_setter.h"

namespace platform {

struct FieldInfo;
class Template;
struct TypeInfo;

// One object of a stored tree, as read and checked from a content file.
struct TemplateNode {
    // Each field with the value to set, in file order.
    using FieldValues = std::vector<std::pair<const FieldInfo*, FieldSetter>>;
    struct ComponentEntry {
        const TypeInfo* type = nullptr;
        bool enabled = true;
        FieldValues fields;
    };
    // Field values set on a component of an instance's root, by component type.
    struct Override {
        const TypeInfo* type = nullptr;
        FieldValues fields;
        std::string file;
        std::string pointer;
    };

    // An instance node builds this template's tree first, then applies what is set here.
    const Template* instanceOf = nullptr;
    std::optional<std::string> name;
    std::optional<std::string> tag;
    std::optional<bool> active;
    std::optional<Vector3> position;
    std::optional<Quaternion> rotation;
    std::optional<Vector3> scale;
    std::vector<ComponentEntry> components;
    std::vector<Override> overrides;
    std::vector<TemplateNode> children;
};

// A stored object tree (a prefab) loaded from content/templates/NAME.json.
class Template {
public:
    Template(std::string name, std::string file) : templateName(std::move(name)), fileName(std::move(file)) {}
    const std::string& name() const { return templateName; }
    const std::string& file() const { return fileName; }
    const TemplateNode& root() const { return rootNode; }
    bool ready() const { return compiled; }

private:
    friend class Content;
    std::string templateName;
    std::string fileName;
    TemplateNode rootNode;
    bool compiled = false;
};

}  // namespace platform
