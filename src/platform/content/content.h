#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/json_fwd.h"
#include "platform/scene/scene_source.h"
#include "platform/scene/template_ref.h"

namespace platform {

class GameObject;
class JsonCursor;
class Log;
class Scene;
class Template;
struct TemplateNode;
class Transform;
class TypeRegistry;
struct ParseContext;
struct Quaternion;
struct Vector3;

// The App's content: scenes and templates read from JSON files under one folder, checked whole
// before anything is built, and templates kept for the App's life once read.
class Content final : public SceneSource {
public:
    Content(Scene& scene, TypeRegistry& types, Log& log, std::filesystem::path root);
    ~Content();
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;

    const std::filesystem::path& root() const { return folder; }

    // The template content/templates/NAME.json, read and checked on first use. Throws ContentError
    // for a bad file, or for a name that is not a plain file name.
    TemplateRef findTemplate(std::string_view name);
    bool hasTemplate(std::string_view name) const;
    bool hasScene(std::string_view name) const override;

    // Builds content/scenes/NAME.json into the App's scene and awakes it. Throws ContentError and
    // leaves the scene as it was if any part of the file, of a scene it extends or of a template it
    // uses, is bad.
    void loadScene(std::string_view name) override;

    // Copies a template into the scene; position and rotation are world values (null: the
    // template's own).
    GameObject& instantiate(const Template& tmpl, const Vector3* position, const Quaternion* rotation,
                            Transform* parent) override;
    // The text of a ContentError; empty for anything else.
    std::string contentFault(const std::exception_ptr& fault) const override;

    // Any JSON file below the content folder (for services with files of their own).
    Json readJson(const std::filesystem::path& relative) const;
    // The file name as error messages show it.
    std::string displayName(const std::filesystem::path& relative) const;

    // Used by the template codec while a file is read: a template that may still wait to be read.
    TemplateRef templateFor(const JsonCursor& where);

private:
    struct Built;
    struct SceneDraft;
    // Where the paths of the fields being built resolve: the whole scene, or a template copy's root.
    struct BuildScope {
        bool inScene;
        GameObject* root;
    };
    TemplateNode parseNode(const JsonCursor& c, ParseContext& ctx, bool allowInstance);
    // Reads a scene file into `draft`, its base scenes first; `chain` holds the scenes that extend it.
    void readScene(std::string_view name, std::vector<std::string>& chain, SceneDraft& draft);
    void readVariant(const JsonCursor& root, ParseContext& ctx, SceneDraft& draft);
    void compilePending();
    void compile(Template& t);
    // Fails naming the chain when `t` instances itself, directly or through other templates; a tree
    // built from it would never end. `acyclic` holds the templates already found sound.
    void refuseInstanceCycle(const Template& t, std::vector<const Template*>& chain,
                             std::vector<const Template*>& acyclic) const;
    GameObject& build(const TemplateNode& node, Transform* parent, BuildScope scope, Built& built);
    void applyFields(Built& built, bool strict);

    Scene& scene;
    TypeRegistry& types;
    Log& log;
    std::filesystem::path folder;
    std::map<std::string, std::unique_ptr<Template>, std::less<>> templates;
    std::vector<Template*> pending;
};

// True for a name that can stand for a content file: letters, digits, blanks, '_', '-', '.', and
// not starting with '.'.
bool isPlainContentName(std::string_view name);

}  // namespace platform
