/*
 * Takes a binding from JSON to a callable form in two steps, and writes one back as JSON.
 * parseBinding checks the component type, operation and arguments while the place in the file is
 * at hand for errors; resolveBinding then turns the object path into a component reference. The
 * TypeInfo is passed between them by pointer, so it has to outlive the ParsedBinding.
 */
#include "platform/ui/operation_binding_codec.h"

#include "platform/content/type_registry.h"
#include "platform/content/value_json.h"
#include "platform/core/text_format.h"
#include "platform/scene/game_object.h"

namespace platform {

ParsedBinding parseBinding(const JsonCursor& c, ParseContext& ctx, std::optional<ValueType> eventValue) {
    c.object();
    c.onlyKeys({"object", "component", "operation", "args"});
    ParsedBinding p;
    JsonCursor object = c["object"];
    p.where.path = object.text();
    p.where.file = c.file();
    p.where.pointer = c.pointer();
    if (p.where.path.empty()) object.fail("empty object path");
    // Only paths met inside a template are collected, each with its cursor as the place in the
    // file.
    if (ctx.inTemplate && ctx.templatePaths) ctx.templatePaths->emplace_back(p.where.path, object);
    JsonCursor component = c["component"];
    p.type = findComponentType(component, ctx, component.text());
    JsonCursor operation = c["operation"];
    p.operation = operation.text();
    const OperationInfo* op = p.type->operation(p.operation);
    // The code below uses op without another check, so it depends on fail() not returning.
    if (!op) operation.fail(p.type->name + " has no operation " + p.operation);

    // Written arguments win over the event's value: passValue stays false. The count has to match
    // exactly, so an empty array suits only an operation without parameters.
    if (c.has("args")) {
        JsonCursor args = c["args"];
        std::size_t n = args.array().size();
        if (n != op->parameters.size())
            args.fail(
                concat(p.operation, " expects ", int(op->parameters.size()), " arguments, got ", int(n)));
        for (std::size_t i = 0; i < n; ++i) p.args.push_back(valueFromJson(args[i], op->parameters[i]));
        return p;
    }
    if (op->parameters.empty()) return p;
    // The event's value fits a single parameter of its own type, and an Int also fits a Float
    // parameter. The reverse, a Float event for an Int parameter, is refused.
    bool takesValue = eventValue && op->parameters.size() == 1 &&
                      (op->parameters[0] == *eventValue ||
                       (op->parameters[0] == ValueType::Float && *eventValue == ValueType::Int));
    if (!takesValue)
        operation.fail(concat(p.operation, " expects ", int(op->parameters.size()),
                              " arguments: give them in \"args\""));
    p.passValue = true;
    return p;
}

OperationBinding resolveBinding(const ParsedBinding& p, const ResolveContext& ctx) {
    OperationBinding b;
    b.target = ctx.component(*p.type, p.where.path, p.where.file, p.where.pointer);
    b.operation = p.operation;
    b.args = p.args;
    b.passValue = p.passValue;
    return b;
}

Json dumpBinding(const OperationBinding& b) {
    Json j = Json::object();
    // With the target gone, object and component are written as default Json values while the
    // operation's name is kept.
    const Component* c = b.target.get();
    j["object"] = c ? Json(c->gameObject().path()) : Json();
    j["component"] = c && c->typeInfo() ? Json(c->typeInfo()->name) : Json();
    j["operation"] = b.operation;
    if (b.passValue) {
        j["passValue"] = true;
    } else {
        Json args = Json::array();
        for (const Value& v : b.args) args.push_back(valueToJson(v));
        j["args"] = std::move(args);
    }
    return j;
}

}  // namespace platform
