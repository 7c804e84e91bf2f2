/*
 * Keeps the registered types and uses their descriptions to call operations by name and to turn
 * fields into JSON and back. Types are inserted first, under both a name and a C++ type; the
 * lookups return null for anything else. A call goes from the component's type to the named
 * operation, then through the argument check, and only then to the invoker.
 */
#include "platform/content/type_registry.h"

#include "platform/core/log.h"
#include "platform/core/text_format.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"

namespace platform {

const FieldInfo* TypeInfo::field(std::string_view fieldName) const {
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view operationName) const {
    for (const auto& o : operations)
        if (o.name == operationName) return &o;
    return nullptr;
}

TypeRegistry::TypeRegistry() = default;

TypeInfo& TypeRegistry::insert(std::string name, std::type_index type) {
    // Both keys are tested before anything is stored, so a refused registration leaves the
    // registry unchanged.
    if (byName.count(name) || byType.count(type)) throw std::logic_error("type registered twice: " + name);
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    // Taken before the move, which leaves info null; both maps keep this address while types holds
    // the object.
    TypeInfo& ref = *info;
    types.push_back(std::move(info));
    byName[name] = &ref;
    byType[type] = &ref;
    return ref;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName.find(std::string(name));
    return it == byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType.find(type);
    return it == byType.end() ? nullptr : it->second;
}

const OperationInfo* TypeRegistry::findOperation(const Component& target, std::string_view operation) const {
    const TypeInfo* info = target.typeInfo();
    return info ? info->operation(operation) : nullptr;
}

std::string TypeRegistry::checkArguments(const OperationInfo& op, std::span<const Value> args) {
    if (args.size() != op.parameters.size())
        return concat("expects ", int(op.parameters.size()), " argument",
                      op.parameters.size() == 1 ? "" : "s", ", got ", int(args.size()));
    for (std::size_t i = 0; i < args.size(); ++i) {
        ValueType want = op.parameters[i];
        ValueType got = args[i].type();
        // An Int is accepted where a Float is wanted, but not the reverse: for parameters {Float,
        // Int}, arguments {Int, Float} fail at argument 2.
        if (want == got || (want == ValueType::Float && got == ValueType::Int)) continue;
        return concat("argument ", int(i + 1), " should be ", valueTypeName(want), ", got ",
                      valueTypeName(got));
    }
    return {};
}

// Returns true once the operation has run; a refusal is logged, returns false and leaves result
// untouched.
bool TypeRegistry::call(Component& target, std::string_view operation, std::span<const Value> args, Log& log,
                        std::optional<Value>* result) const {
    const TypeInfo* info = target.typeInfo();
    const OperationInfo* op = info ? info->operation(operation) : nullptr;
    if (!op) {
        log.write(concat("Call refused: ", info ? info->name : std::string("component"), " on \"",
                         target.gameObject().name(), "\" has no operation ", operation));
        return false;
    }
    std::string problem = checkArguments(*op, args);
    if (!problem.empty()) {
        log.write(concat("Call refused: ", info->name, ".", operation, " ", problem));
        return false;
    }
    auto r = op->invoke(info->cast(&target), args);
    if (result) *result = std::move(r);
    return true;
}

namespace detail {
// The pointer must have been a Behaviour* before it became void*, as this cast cannot adjust a
// derived class's address.
void startRoutineOn(void* behaviour, Routine routine) {
    static_cast<Behaviour*>(behaviour)->startRoutine(std::move(routine));
}
}  // namespace detail

const TypeInfo& recordTypeChecked(const JsonCursor& c, ParseContext& ctx, const std::type_info& type) {
    const TypeInfo* info = ctx.types.find(type);
    if (!info) c.fail(std::string("record type not registered: ") + type.name());
    return *info;
}

// Goes through the keys of the JSON object, not the type's fields, so a field left out yields no
// setter. Nothing is written to a target here; the caller gets the setters to run later.
std::vector<std::pair<const FieldInfo*, FieldSetter>> parseFields(const TypeInfo& info, const JsonCursor& c,
                                                                  ParseContext& ctx) {
    std::vector<std::pair<const FieldInfo*, FieldSetter>> out;
    const Json& obj = c.object();
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const FieldInfo* f = info.field(it.key());
        // Made before the test so that an unknown field is reported at its own pointer, not at the
        // enclosing object.
        JsonCursor fc = c[it.key()];
        if (!f) fc.fail("unknown field \"" + it.key() + "\" of " + info.name);
        out.emplace_back(f, f->parse(fc, ctx));
    }
    return out;
}

// Writes each field whatever its value; target must point to an object of the type info describes,
// which void* cannot check.
Json dumpFields(const TypeInfo& info, const void* target, DumpContext& dc) {
    Json out = Json::object();
    for (const auto& f : info.fields) out[f.name] = f.dump(target, dc);
    return out;
}

const GameObject* ownerOf(const Component* c) { return c ? &c->gameObject() : nullptr; }

Component* firstComponent(const GameObject& object, bool (*matches)(Component*)) {
    for (const auto& c : object.components())
        if (matches(c.get())) return c.get();
    return nullptr;
}

const TypeInfo* findComponentType(const JsonCursor& c, ParseContext& ctx, const std::string& name) {
    const TypeInfo* info = ctx.types.find(name);
    // A registered type without create is refused with the same message as an unknown name.
    if (!info || !info->create) c.fail("unknown component type \"" + name + "\"");
    return info;
}

}  // namespace platform
