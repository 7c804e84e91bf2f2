#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace platform {

class GameObject;
class Template;
class Transform;
struct Quaternion;
struct Vector3;

// Where the scene's objects come from: the App's content, which is built on top of the scene.
class SceneSource {
public:
    virtual bool hasScene(std::string_view name) const = 0;
    // Builds the named scene in place of the running one, which stays as it was if this throws.
    virtual void loadScene(std::string_view name) = 0;
    // A copy of a template; position and rotation are world values (null: the template's own).
    virtual GameObject& instantiate(const Template& tmpl, const Vector3* position, const Quaternion* rotation,
                                    Transform* parent) = 0;
    // What was wrong, when `fault` is a fault of the content itself (a bad file); empty for any
    // other fault, which is not the content's to answer for.
    virtual std::string contentFault(const std::exception_ptr& fault) const = 0;

protected:
    ~SceneSource() = default;
};

}  // namespace platform
