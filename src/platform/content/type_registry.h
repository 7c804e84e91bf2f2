#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/content/codec.h"
#include "platform/content/remote_call_rule.h"
#include "platform/core/shared_values.h"
#include "platform/core/value.h"
#include "platform/scene/component.h"
#include "platform/scene/component_types.h"
#include "platform/scene/field_setter.h"
#include "platform/scene/scene.h"
#include "platform/time/routine.h"

namespace platform {

class Behaviour;
class Log;

struct FieldInfo {
    std::string name;
    std::function<FieldSetter(const JsonCursor&, ParseContext&)> parse;
    std::function<Json(const void* target, DumpContext&)> dump;
};

struct OperationInfo {
    std::string name;
    std::vector<ValueType> parameters;
    // Arguments already checked against `parameters`.
    std::function<std::optional<Value>(void* target, std::span<const Value> args)> invoke;
    // Set for the operations that another device may call, with who may and the arguments' ranges.
    std::optional<RemoteCallRule> remote;
};

// What the registry knows of one class: how to make it, its fields in declaration order and the
// operations callable by name. Records (plain structs such as table rows) have fields only.
struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    // Made in the scene's pool for the class, to be attached at once; null for records.
    ComponentPtr (*create)(Scene&) = nullptr;
    std::function<void*(Component*)> cast;  // from the component to the registered class
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const FieldInfo* field(std::string_view fieldName) const;
    const OperationInfo* operation(std::string_view operationName) const;
};

template <class T>
class TypeBuilder;

// The App's catalogue of script classes, records and shared value structs. The content loader
// reads fields through it, bindings and invocations call operations through it, the network its
// remote calls, and the state dump reads every field back.
class TypeRegistry final : public ComponentTypes {
public:
    TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // Registers a component class under `name`; T::describe(TypeBuilder<T>&) lists its members
    // when T has one.
    template <class T>
    void add(std::string name);
    // Registers a plain record (table row) type; T::describe must exist.
    template <class T>
    void addRecord(std::string name);
    // Registers an App-wide shared value struct under the name of its owning class.
    template <class T>
    void addShared(std::string ownerName);

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    const std::vector<std::unique_ptr<TypeInfo>>& all() const { return types; }

    const OperationInfo* findOperation(const Component& target, std::string_view operation) const;
    const TypeInfo* typeOf(std::type_index type) const override { return find(type); }
    bool hasOperation(const Component& target, std::string_view operation) const override {
        return findOperation(target, operation) != nullptr;
    }
    void callOperation(Component& target, std::string_view operation, Log& log) const override {
        call(target, operation, {}, log);
    }
    // Checks the count and types of `args` (an int may stand for a float) and calls. Any mismatch
    // or unknown name is refused with a log line and false, never a crash.
    bool call(Component& target, std::string_view operation, std::span<const Value> args, Log& log,
              std::optional<Value>* result = nullptr) const;
    // The same check without the call: an empty text when the arguments fit, else what is wrong.
    static std::string checkArguments(const OperationInfo& op, std::span<const Value> args);

    struct SharedEntry {
        std::string owner;
        std::type_index type;
        const TypeInfo* info;
        void* (*get)(SharedValues&);  // the App's struct, created on first use
    };
    const std::vector<SharedEntry>& sharedValues() const { return shared; }

private:
    template <class T>
    friend class TypeBuilder;
    TypeInfo& insert(std::string name, std::type_index type);

    std::vector<std::unique_ptr<TypeInfo>> types;
    std::unordered_map<std::string, TypeInfo*> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
    std::vector<SharedEntry> shared;
};

namespace detail {
template <class A>
using Param = std::remove_cvref_t<A>;

template <class A>
Param<A> argumentAs(const Value& v) {
    using P = Param<A>;
    if constexpr (std::is_same_v<P, float>) {
        if (v.is<std::int32_t>()) return float(v.as<std::int32_t>());
    }
    return v.as<P>();
}

template <class R>
std::optional<Value> wrapResult(R&& r) {
    return Value(std::forward<R>(r));
}

void startRoutineOn(void* behaviour, Routine routine);
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    TypeBuilder(TypeRegistry& registry, TypeInfo& info) : registry(registry), info(info) {}

    template <class M, class C>
    requires std::is_base_of_v<C, T> TypeBuilder& field(std::string name, M C::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.parse = [member](const JsonCursor& c, ParseContext& ctx) -> FieldSetter {
            auto parsed = Codec<M>::parse(c, ctx);
            return [member, parsed = std::move(parsed)](void* target, const ResolveContext& rc) {
                Codec<M>::resolve(parsed, static_cast<T*>(target)->*member, rc);
            };
        };
        f.dump = [member](const void* target, DumpContext& dc) {
            return Codec<M>::dump(static_cast<const T*>(target)->*member, dc);
        };
        info.fields.push_back(std::move(f));
        return *this;
    }

    // A field whose value names something outside the file (another content file): `check` runs
    // as the file is read and fails through the cursor, so the load stops at the field.
    template <class M, class C>
    requires(std::is_base_of_v<C, T>&& std::is_same_v<typename Codec<M>::Parsed, M>)
        TypeBuilder& checkedField(std::string name, M C::*member,
                                  void (*check)(const M&, const JsonCursor&, ParseContext&)) {
        field(std::move(name), member);
        auto& parse = info.fields.back().parse;
        parse = [check, read = std::move(parse)](const JsonCursor& c, ParseContext& ctx) {
            FieldSetter setter = read(c, ctx);
            check(Codec<M>::parse(c, ctx), c, ctx);
            return setter;
        };
        return *this;
    }

    template <class R, class C, class... A>
    requires std::is_base_of_v<C, T> TypeBuilder& operation(std::string name, R (C::*method)(A...)) {
        OperationInfo op;
        op.name = std::move(name);
        op.parameters = {ValueTypeOf<detail::Param<A>>::value...};
        op.invoke = [method](void* target, std::span<const Value> args) -> std::optional<Value> {
            T* self = static_cast<T*>(target);
            return invokeWith(self, method, args, std::index_sequence_for<A...>{});
        };
        info.operations.push_back(std::move(op));
        return *this;
    }

    // An operation that the network may also call, from `from`, each argument within its bounds
    // (`Bounded<int>{0, 15}`, `Bounded<Vector3>{500}`, ...): one per parameter, in order.
    template <class R, class C, class... A>
    requires std::is_base_of_v<C, T> TypeBuilder& remoteOperation(std::string name, R (C::*method)(A...),
                                                                  RemoteCaller from,
                                                                  Bounded<detail::Param<A>>... bounds) {
        operation(std::move(name), method);
        info.operations.back().remote = RemoteCallRule{from, {bounds.range()...}};
        return *this;
    }

    // Copies the fields and operations of an already registered base class.
    template <class Base>
    requires std::is_base_of_v<Base, T> TypeBuilder& inherit() {
        const TypeInfo* base = registry.find(typeid(Base));
        if (!base) return *this;
        for (const FieldInfo& f : base->fields) {
            FieldInfo copy;
            copy.name = f.name;
            copy.parse = [p = f.parse](const JsonCursor& c, ParseContext& ctx) -> FieldSetter {
                FieldSetter s = p(c, ctx);
                return [s](void* target, const ResolveContext& rc) {
                    s(static_cast<Base*>(static_cast<T*>(target)), rc);
                };
            };
            copy.dump = [d = f.dump](const void* target, DumpContext& dc) {
                return d(static_cast<const Base*>(static_cast<const T*>(target)), dc);
            };
            info.fields.push_back(std::move(copy));
        }
        for (const OperationInfo& o : base->operations) {
            OperationInfo copy = o;
            copy.invoke = [inv = o.invoke](void* target, std::span<const Value> args) {
                return inv(static_cast<Base*>(static_cast<T*>(target)), args);
            };
            info.operations.push_back(std::move(copy));
        }
        return *this;
    }

private:
    template <class R, class C, class... A, std::size_t... I>
    static std::optional<Value> invokeWith(T* self, R (C::*method)(A...), std::span<const Value> args,
                                           std::index_sequence<I...>) {
        if constexpr (std::is_same_v<R, void>) {
            (self->*method)(detail::argumentAs<A>(args[I])...);
            return std::nullopt;
        } else if constexpr (std::is_same_v<R, Routine>) {
            detail::startRoutineOn(static_cast<void*>(static_cast<Behaviour*>(self)),
                                   (self->*method)(detail::argumentAs<A>(args[I])...));
            return std::nullopt;
        } else {
            return detail::wrapResult((self->*method)(detail::argumentAs<A>(args[I])...));
        }
    }

    TypeRegistry& registry;
    TypeInfo& info;
};

template <class T>
void TypeRegistry::add(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "add<T> registers components; use addRecord for records");
    TypeInfo& info = insert(std::move(name), typeid(T));
    info.create = [](Scene& scene) { return scene.newComponent<T>(); };
    info.cast = [](Component* c) -> void* { return static_cast<T*>(c); };
    if constexpr (Described<T>) {
        TypeBuilder<T> builder(*this, info);
        T::describe(builder);
    }
}

template <class T>
void TypeRegistry::addRecord(std::string name) {
    TypeInfo& info = insert(std::move(name), typeid(T));
    TypeBuilder<T> builder(*this, info);
    T::describe(builder);
}

template <class T>
void TypeRegistry::addShared(std::string ownerName) {
    std::string name = ownerName + ".Shared";
    TypeInfo& info = insert(name, typeid(T));
    TypeBuilder<T> builder(*this, info);
    T::describe(builder);
    shared.push_back({std::move(ownerName), typeid(T), &info, &sharedAccessor<T>});
}

const TypeInfo& recordTypeChecked(const JsonCursor& c, ParseContext& ctx, const std::type_info& type);
std::vector<std::pair<const FieldInfo*, FieldSetter>> parseFields(const TypeInfo& info, const JsonCursor& c,
                                                                  ParseContext& ctx);
Json dumpFields(const TypeInfo& info, const void* target, DumpContext& dc);

// A registered record: a JSON object of its fields, each optional.
template <class T>
requires(Described<T> && !std::derived_from<T, Component> && !NamedEnum<T>) struct Codec<T> {
    using Parsed = std::vector<FieldSetter>;
    static Parsed parse(const JsonCursor& c, ParseContext& ctx) {
        const TypeInfo& info = recordTypeChecked(c, ctx, typeid(T));
        Parsed out;
        for (auto& [field, setter] : parseFields(info, c, ctx)) out.push_back(std::move(setter));
        return out;
    }
    static void resolve(const Parsed& p, T& out, const ResolveContext& rc) {
        out = T{};
        for (const auto& s : p) s(&out, rc);
    }
    static Json dump(const T& v, DumpContext& dc) {
        const TypeInfo* info = dc.types ? dc.types->find(typeid(T)) : nullptr;
        return info ? dumpFields(*info, &v, dc) : Json();
    }
};

}  // namespace platform
