/*
 * Describes C++ types at run time so that fields, methods and enum values can be reached by name.
 * The TypeRegistry owns one TypeInfo for each registered type and finds it by name or by
 * std::type_info; a type must be added before a lookup can succeed. A TypeInfo reaches fields
 * through void pointers, and the ValueType of each field knows how to copy, move and delete what
 * is behind them. Event lists store their calls as names and look them up in the registry each
 * time they are invoked.
 */
#include "host/data/Reflection.h"

#include <algorithm>

#include "host/core/Check.h"
#include "host/core/Log.h"

namespace host {

// The switch has no default, so a compiler can warn when a new kind lacks a name here.
const char* FieldKindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool:
            return "bool";
        case FieldKind::Int32:
            return "int32";
        case FieldKind::Int64:
            return "int64";
        case FieldKind::Float:
            return "float";
        case FieldKind::Double:
            return "double";
        case FieldKind::String:
            return "string";
        case FieldKind::Vector2:
            return "vector2";
        case FieldKind::Vector3:
            return "vector3";
        case FieldKind::Quaternion:
            return "quaternion";
        case FieldKind::Color:
            return "color";
        case FieldKind::Enum:
            return "enum";
        case FieldKind::Curve:
            return "curve";
        case FieldKind::Record:
            return "record";
        case FieldKind::List:
            return "list";
        case FieldKind::ObjectRef:
            return "object reference";
        case FieldKind::ComponentRef:
            return "component reference";
        case FieldKind::AssetRef:
            return "asset reference";
        case FieldKind::Events:
            return "event list";
    }
    return "?";
}

// True means that copying between object trees may need a remap. It may say true without need but
// must not say false wrongly, or RemapFields would skip a reference.
bool ValueType::MayHoldReferences() const {
    switch (m_kind) {
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef:
        case FieldKind::Events:
        // Counts as holding references without a look at its fields, which at worst costs a
        // needless copy.
        case FieldKind::Record:
            return true;
        case FieldKind::List:
            // A list is judged by its elements, through any depth: a list of lists of integers
            // gives false.
            return static_cast<const ListValueType*>(this)->Element().MayHoldReferences();
        default:
            return false;
    }
}

namespace detail {

const TypeInfo* FindRegistered(const std::type_info& type) {
    return TypeRegistry::Get().Find(type);
}

namespace {

class ObjectRefValueType final : public ValueType {
public:
    using R = Ref<GameObject>;
    ObjectRefValueType() : ValueType(FieldKind::ObjectRef) {}
    void* NewCopy(const void* v) const override { return new R(*static_cast<const R*>(v)); }
    void Delete(void* v) const override { delete static_cast<R*>(v); }
    void MoveInto(void* from, void* to) const override {
        *static_cast<R*>(to) = std::move(*static_cast<R*>(from));
    }
    // Without a remap the copy refers to the same object as the source. With one, the target
    // becomes whatever Map returns for it, and an empty reference stays empty.
    void Copy(const void* from, void* to, const ObjectRemap* remap) const override {
        const R& src = *static_cast<const R*>(from);
        if (!remap) {
            *static_cast<R*>(to) = src;
            return;
        }
        GameObject* target = src.Get();
        Object* mapped = target ? remap->Map(target) : nullptr;
        // The cast relies on Map giving a GameObject, or null, for a GameObject.
        static_cast<R*>(to)->Reset(static_cast<GameObject*>(mapped));
    }
};

class EventsValueType final : public ValueType {
public:
    EventsValueType() : ValueType(FieldKind::Events) {}
    void* NewCopy(const void* v) const override {
        return new EventList(*static_cast<const EventList*>(v));
    }
    void Delete(void* v) const override { delete static_cast<EventList*>(v); }
    // Moves the calls only: the target keeps its code listeners.
    void MoveInto(void* from, void* to) const override {
        static_cast<EventList*>(to)->Calls() = std::move(static_cast<EventList*>(from)->Calls());
    }
    // Copies the calls only: code listeners stay with the list they were added to.
    void Copy(const void* from, void* to, const ObjectRemap* remap) const override {
        const auto& src = static_cast<const EventList*>(from)->Calls();
        auto& dst = static_cast<EventList*>(to)->Calls();
        // Component, method and argument are copied unchanged; only the targets are replaced
        // below.
        dst = src;
        if (!remap)
            return;
        for (EventCall& call : dst) {
            GameObject* target = call.target.Get();
            call.target.Reset(target ? static_cast<GameObject*>(remap->Map(target)) : nullptr);
        }
    }
};

}  // namespace

// Made on first use, so it does not depend on the order in which static objects of other files are
// built. All callers share the one instance.
const ValueType& ObjectRefType() {
    static const ObjectRefValueType type;
    return type;
}

const ValueType& EventsType() {
    static const EventsValueType type;
    return type;
}

}  // namespace detail

// ---------------------------------------------------------------- TypeInfo

TypeInfo::TypeInfo(std::string name, TypeCategory category, const std::type_info& type)
    : m_name(std::move(name)), m_category(category), m_type(&type) {}

// Names must match exactly, including case. Null means that there is no such field.
const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (const FieldInfo& f : m_fields) {
        if (f.name == name)
            return &f;
    }
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
    for (const MethodInfo& m : m_methods) {
        if (m.name == name)
            return &m;
    }
    return nullptr;
}

const EnumValue* TypeInfo::FindEnumValue(std::string_view name) const {
    for (const EnumValue& v : m_enumValues) {
        if (v.name == name)
            return &v;
    }
    return nullptr;
}

// Nothing stops two names from sharing a value; the one registered first is then found.
const EnumValue* TypeInfo::FindEnumValue(int64_t value) const {
    for (const EnumValue& v : m_enumValues) {
        if (v.value == value)
            return &v;
    }
    return nullptr;
}

// Null when no create function was set, which is so for types that are not components.
Component* TypeInfo::AddTo(GameObject& object) const {
    if (!m_createComponent)
        return nullptr;
    return object.AttachComponent(m_createComponent());
}

bool TypeInfo::IsInstance(const Component& component) const {
    // The const_cast is there only because the cast function takes a plain pointer; the result is
    // compared with null and not written through.
    return m_castComponent && m_castComponent(const_cast<Component*>(&component)) != nullptr;
}

// Field access needs this pointer and not the address of the Component, since a base and its
// derived object may lie at different addresses. Null means that the component is not of this
// type.
void* TypeInfo::DataOf(Component& component) const {
    return m_castComponent ? m_castComponent(&component) : nullptr;
}

const void* TypeInfo::DataOf(const Component& component) const {
    return DataOf(const_cast<Component&>(component));
}

std::shared_ptr<Asset> TypeInfo::NewAsset() const {
    return m_createAsset ? m_createAsset() : nullptr;
}

void* TypeInfo::DataOf(Asset& asset) const {
    return m_castAsset ? m_castAsset(&asset) : nullptr;
}

// Both pointers must come from DataOf of this same type, which cannot be checked here.
void TypeInfo::CopyFields(const void* from, void* to, const ObjectRemap* remap) const {
    for (const FieldInfo& f : m_fields)
        f.type->Copy(f.Get(from), f.Get(to), remap);
}

void TypeInfo::CopyFields(const Component& from, Component& to, const ObjectRemap* remap) const {
    const void* src = DataOf(from);
    void* dst = DataOf(to);
    // Does nothing when either component is not of this type.
    if (src && dst)
        CopyFields(src, dst, remap);
}

// Fields that cannot hold references are skipped, so `to` keeps its own values there.
void TypeInfo::RemapFields(const void* from, void* to, const ObjectRemap& remap) const {
    for (const FieldInfo& f : m_fields) {
        if (f.type->MayHoldReferences())
            f.type->Copy(f.Get(from), f.Get(to), &remap);
    }
}

// The value type is kept by address and must outlive this TypeInfo, as the shared static ones do.
void TypeInfo::AddField(std::string name, const ValueType& type,
                        std::unique_ptr<detail::FieldAccess> access) {
    for (FieldInfo& f : m_fields) {
        if (f.name == name) {
            // Adding a known name replaces the entry in place, so a name stays unique and the
            // field order does not change.
            f.type = &type;
            f.access = std::move(access);
            return;
        }
    }
    m_fields.push_back({std::move(name), &type, std::move(access)});
}

void TypeInfo::AddMethod(MethodInfo method) {
    for (MethodInfo& m : m_methods) {
        if (m.name == method.name) {
            // As with fields, the later registration wins and keeps the position of the first.
            m = std::move(method);
            return;
        }
    }
    m_methods.push_back(std::move(method));
}

void TypeInfo::AddEnumValue(std::string name, int64_t value) {
    m_enumValues.push_back({std::move(name), value});
}

// Either function may be null; creating then gives null, and no component counts as an instance.
void TypeInfo::SetComponentOps(std::unique_ptr<Component> (*create)(), void* (*cast)(Component*)) {
    m_createComponent = create;
    m_castComponent = cast;
}

void TypeInfo::SetAssetOps(std::shared_ptr<Asset> (*create)(), void* (*cast)(Asset*)) {
    m_createAsset = create;
    m_castAsset = cast;
}

// ---------------------------------------------------------------- TypeRegistry

TypeRegistry& TypeRegistry::Get() {
    // Built on first use, so types can be registered while static objects are still being set up.
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(const std::type_info& type) const {
    // One type may have several type_info objects, for instance in different shared libraries, so
    // a miss by address proves nothing. The lookup by type_index below compares the types
    // themselves and settles it.
    if (auto it = m_byTypeAddress.find(&type); it != m_byTypeAddress.end())
        return it->second;
    auto it = m_byType.find(std::type_index(type));
    if (it == m_byType.end())
        return nullptr;
    // Remembers this address for the next lookup. Failures are not remembered, so a type
    // registered later is still found.
    m_byTypeAddress.emplace(&type, it->second);
    return it->second;
}

const TypeInfo* TypeRegistry::TypeOf(const Component& component) const {
    // For a polymorphic object typeid gives the actual class, so a derived component finds its own
    // entry and gets null if only its base is registered.
    return Find(typeid(component));
}

Component* TypeRegistry::AddComponent(GameObject& object, std::string_view typeName) const {
    const TypeInfo* type = Find(typeName);
    if (!type || type->Category() != TypeCategory::Component) {
        Log::Error("unknown component type \"" + std::string(typeName) + "\"", &object);
        return nullptr;
    }
    if (!type->CanCreate()) {
        Log::Error("component type \"" + type->Name() + "\" cannot be added", &object);
        return nullptr;
    }
    return type->AddTo(object);
}

// Registering the same C++ type again under the same name is harmless: it returns the existing
// entry with `created` false. Both the type and the name must be unique.
TypeInfo* TypeRegistry::Add(std::string name, TypeCategory category, const std::type_info& type,
                            bool* created) {
    if (created)
        *created = false;
    if (auto it = m_byType.find(std::type_index(type)); it != m_byType.end()) {
        HOST_CHECK_V(
            it->second->Name() == name,
            "type \"" + it->second->Name() + "\" cannot be registered again as \"" + name + "\"",
            it->second);
        return it->second;
    }
    HOST_CHECK_V(!name.empty(), "a type cannot be registered without a name", nullptr);
    HOST_CHECK_V(!m_byName.count(name),
                 "type name \"" + name + "\" is already registered for another type", nullptr);
    auto info = std::make_unique<TypeInfo>(std::move(name), category, type);
    TypeInfo* raw = info.get();
    // The list owns the entry and the maps hold plain pointers. They stay valid as the list grows,
    // because only the unique_ptr moves and not the TypeInfo.
    m_types.push_back(std::move(info));
    // The parameter was moved into the entry, so the name must be read back from there.
    m_byName.emplace(raw->Name(), raw);
    m_byType.emplace(std::type_index(type), raw);
    if (created)
        *created = true;
    return raw;
}

// ---------------------------------------------------------------- EventList

void EventList::Add(GameObject* target, std::string component, std::string method, EventArg arg) {
    // The names are not checked here; a wrong one is logged and skipped when the event is invoked.
    m_calls.push_back(
        {Ref<GameObject>(target), std::move(component), std::move(method), std::move(arg)});
}

EventToken EventList::AddListener(std::function<void()> listener) {
    return m_listeners.Subscribe(std::move(listener));
}

// Removes the listeners too, unlike copying or reading an event list, which touches only the
// calls.
void EventList::Clear() {
    m_calls.clear();
    m_listeners.Clear();
}

namespace {

// The argument as the method takes it; false when it does not fit.
bool FitArgument(const EventArg& given, EventArg::Kind wanted, EventArg& out) {
    // A method that takes nothing ignores the argument, so whatever was given passes.
    if (wanted == EventArg::Kind::None || given.kind == wanted) {
        out = given;
        return true;
    }
    // The one conversion made: 3 becomes 3.0. A Float given to an Int method is refused, as it
    // could lose its fraction.
    if (wanted == EventArg::Kind::Float && given.kind == EventArg::Kind::Int) {
        out = EventArg::Float(static_cast<float>(given.i));
        return true;
    }
    return false;
}

// The words complete the message in InvokeCall, as in "the method takes no argument, given a
// string".
const char* ArgKindName(EventArg::Kind kind) {
    switch (kind) {
        case EventArg::Kind::None:
            return "no";
        case EventArg::Kind::Bool:
            return "a bool";
        case EventArg::Kind::Int:
            return "an int";
        case EventArg::Kind::Float:
            return "a float";
        case EventArg::Kind::String:
            return "a string";
    }
    return "?";
}

// Looks everything up anew on each call, since the target may have been destroyed or its
// components changed since the last one. Each failure is logged and skips this call alone.
void InvokeCall(const EventCall& call) {
    GameObject* target = call.target.Get();
    const std::string where = "event " + call.component + "." + call.method + ": ";
    if (!target) {
        Log::Error(where + "the target object is missing or was destroyed; call skipped");
        return;
    }
    const TypeInfo* type = TypeRegistry::Get().Find(call.component);
    if (!type || type->Category() != TypeCategory::Component) {
        Log::Error(where + "unknown component type; call skipped", target);
        return;
    }
    const MethodInfo* method = type->FindMethod(call.method);
    if (!method) {
        Log::Error(where + "no such method registered; call skipped", target);
        return;
    }
    Component* component = nullptr;
    for (const auto& c : target->Components()) {
        // Takes the first live component that the cast accepts, so with several of the same type
        // only one receives the call.
        if (c->IsAlive() && type->IsInstance(*c)) {
            component = c.get();
            break;
        }
    }
    if (!component) {
        Log::Error(where + "the target has no such component; call skipped", target);
        return;
    }
    EventArg arg;
    if (!FitArgument(call.arg, method->arg, arg)) {
        Log::Error(where + "the method takes " + ArgKindName(method->arg) + " argument, given " +
                       ArgKindName(call.arg.kind) + "; call skipped",
                   target);
        return;
    }
    method->call(*component, arg);
}

}  // namespace

void EventList::Invoke() const {
    // A call may change this list (or destroy its owner): run from copies.
    const std::vector<EventCall> calls = m_calls;
    // Taken before any call runs, so a listener that a call adds is first told at the next Invoke.
    // Calls run first, in stored order, and the listeners follow.
    const Event<>::Snapshot listeners = m_listeners.TakeSnapshot();
    for (const EventCall& call : calls)
        InvokeCall(call);
    listeners.Send();
}

}  // namespace host
