#pragma once

#include <string>

namespace platform {

class Template;

// A reference to a loaded template (a stored object tree). The App's content keeps templates alive
// for its whole life, so the reference stays valid; an empty one means "no template set".
class TemplateRef {
public:
    TemplateRef() = default;
    explicit TemplateRef(const Template* t) : target(t) {}
    const Template* get() const { return target; }
    const Template* operator->() const { return target; }
    const Template& operator*() const { return *target; }
    explicit operator bool() const { return target != nullptr; }
    bool operator==(const TemplateRef&) const = default;
    const std::string& name() const;

private:
    const Template* target = nullptr;
};

}  // namespace platform
