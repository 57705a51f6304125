#pragma once
// Reflection: the registry of component, record, asset and enum types with
// their fields and the methods scene-bound events may call. The same
// description reads data files (JsonRead.h), clones object trees
// (Instantiate.h) and invokes events (EventList.h).
//
// A type describes itself in a static member, which may name private fields:
//
//   class Gate : public host::Component {
//   public:
//       static void Reflect(host::TypeBuilder<Gate>& type) {
//           type.Field("m_speed", &Gate::m_speed)
//               .Field("m_doors", &Gate::m_doors)
//               .Method("Open", &Gate::Open);
//       }
//   private:
//       float m_speed = 1;
//       std::vector<DoorSpec> m_doors;  // DoorSpec: a registered record
//       void Open();
//   };
//
// and is registered by an explicit call at boot, after host::RegisterHostTypes():
//
//   void RegisterGameTypes() {
//       host::RegisterEnum<GateKind>("GateKind", {{"Single", GateKind::Single}});
//       host::RegisterRecord<DoorSpec>("DoorSpec");
//       host::RegisterComponent<Gate>("Gate");
//   }
//
// Registration is explicit because the linker drops unreferenced static
// initialisers from static libraries. It is idempotent: registering a type
// again returns the existing entry. A name already used by another C++ type is
// refused (logged).
//
// Field types: bool, int32_t, int64_t, float, double, std::string, Vector2,
// Vector3, Quaternion, Color, registered enums, AnimationCurve, registered
// records, std::vector of any of these, Ref<GameObject>, Ref<T> of a
// component type, AssetRef<T> of a registered asset type, and EventList.
// Methods: void() and void(bool | int32_t | float | std::string).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/core/GameObject.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"
#include "host/core/Transform.h"
#include "host/data/AnimationCurve.h"
#include "host/data/Asset.h"
#include "host/data/EventList.h"

namespace host {

class TypeInfo;

enum class FieldKind : uint8_t {
    Bool,
    Int32,
    Int64,
    Float,
    Double,
    String,
    Vector2,
    Vector3,
    Quaternion,
    Color,
    Enum,
    Curve,
    Record,
    List,
    ObjectRef,
    ComponentRef,
    AssetRef,
    Events,
};

// Short lower-case name of a kind, for messages ("int32", "list", ...).
const char* FieldKindName(FieldKind kind);

// Maps the objects of a tree being cloned to their copies (Instantiate).
class ObjectRemap {
public:
    virtual ~ObjectRemap() = default;
    // The copy of `original`, or `original` itself when it lies outside the copied tree.
    virtual Object* Map(Object* original) const = 0;
};

namespace detail {
// The registered type of a C++ type, or nullptr (defined in Reflection.cpp).
const TypeInfo* FindRegistered(const std::type_info& type);
}  // namespace detail

// Type-erased operations on one C++ value type that can be a field.
class ValueType {
public:
    explicit ValueType(FieldKind kind) : m_kind(kind) {}
    virtual ~ValueType() = default;
    ValueType(const ValueType&) = delete;
    ValueType& operator=(const ValueType&) = delete;

    FieldKind Kind() const { return m_kind; }
    // A heap copy of `value`: the scratch value a read fills before committing it.
    virtual void* NewCopy(const void* value) const = 0;
    virtual void Delete(void* value) const = 0;
    // Moves `from` over `to` (commits a scratch value).
    virtual void MoveInto(void* from, void* to) const = 0;
    // Copies `from` into `to`, passing references through `remap` when one is given.
    virtual void Copy(const void* from, void* to, const ObjectRemap* remap) const = 0;
    // The registered type behind an enum, record or asset reference (nullptr if unregistered).
    virtual const TypeInfo* Registered() const { return nullptr; }
    // True for kinds that can hold object or component references (directly or inside).
    bool MayHoldReferences() const;

private:
    FieldKind m_kind;
};

class EnumValueType : public ValueType {
public:
    EnumValueType() : ValueType(FieldKind::Enum) {}
    virtual int64_t Get(const void* value) const = 0;
    virtual void Set(void* value, int64_t v) const = 0;
};

class ListValueType : public ValueType {
public:
    explicit ListValueType(const ValueType& element)
        : ValueType(FieldKind::List), m_element(element) {}
    const ValueType& Element() const { return m_element; }
    virtual size_t Size(const void* list) const = 0;
    virtual void Resize(void* list, size_t size) const = 0;
    virtual void* At(void* list, size_t index) const = 0;
    virtual const void* At(const void* list, size_t index) const = 0;

private:
    const ValueType& m_element;
};

// Ref<T> of a component type T (Ref<GameObject> is FieldKind::ObjectRef).
class ComponentRefValueType : public ValueType {
public:
    ComponentRefValueType() : ValueType(FieldKind::ComponentRef) {}
    virtual Component* Get(const void* ref) const = 0;
    // False when `target` is not of the reference's type.
    virtual bool Set(void* ref, Component* target) const = 0;
    // The `index`-th component of `object` that fits the reference and, when
    // `named` is given, is of that registered type; nullptr when there is none.
    virtual Component* Pick(const GameObject& object, const TypeInfo* named, int index) const = 0;
};

// AssetRef<T> of an asset type T.
class AssetRefValueType : public ValueType {
public:
    AssetRefValueType() : ValueType(FieldKind::AssetRef) {}
    // False when `asset` is not of the reference's type.
    virtual bool Set(void* ref, std::shared_ptr<Asset> asset) const = 0;
    virtual const Asset* Get(const void* ref) const = 0;
};

namespace detail {

struct FieldAccess {
    virtual ~FieldAccess() = default;
    virtual void* Get(void* owner) const = 0;
};

// `owner` is the registered type's own C++ object (see TypeInfo::DataOf).
template <class Owner, class M, class Base>
struct MemberAccess final : FieldAccess {
    explicit MemberAccess(M Base::*m) : member(m) {}
    void* Get(void* owner) const override { return &(static_cast<Owner*>(owner)->*member); }
    M Base::*member;
};

template <class T, FieldKind K>
class PlainValueType final : public ValueType {
public:
    PlainValueType() : ValueType(K) {}
    void* NewCopy(const void* v) const override { return new T(*static_cast<const T*>(v)); }
    void Delete(void* v) const override { delete static_cast<T*>(v); }
    void MoveInto(void* from, void* to) const override {
        *static_cast<T*>(to) = std::move(*static_cast<T*>(from));
    }
    void Copy(const void* from, void* to, const ObjectRemap*) const override {
        *static_cast<T*>(to) = *static_cast<const T*>(from);
    }
};

template <class E>
class EnumValueTypeOf final : public EnumValueType {
public:
    void* NewCopy(const void* v) const override { return new E(*static_cast<const E*>(v)); }
    void Delete(void* v) const override { delete static_cast<E*>(v); }
    void MoveInto(void* from, void* to) const override {
        *static_cast<E*>(to) = *static_cast<E*>(from);
    }
    void Copy(const void* from, void* to, const ObjectRemap*) const override {
        *static_cast<E*>(to) = *static_cast<const E*>(from);
    }
    const TypeInfo* Registered() const override { return FindRegistered(typeid(E)); }
    int64_t Get(const void* v) const override {
        return static_cast<int64_t>(*static_cast<const E*>(v));
    }
    void Set(void* v, int64_t x) const override { *static_cast<E*>(v) = static_cast<E>(x); }
};

template <class T>
class RecordValueType final : public ValueType {
public:
    RecordValueType() : ValueType(FieldKind::Record) {}
    void* NewCopy(const void* v) const override { return new T(*static_cast<const T*>(v)); }
    void Delete(void* v) const override { delete static_cast<T*>(v); }
    void MoveInto(void* from, void* to) const override {
        *static_cast<T*>(to) = std::move(*static_cast<T*>(from));
    }
    void Copy(const void* from, void* to, const ObjectRemap* remap) const override;
    const TypeInfo* Registered() const override { return FindRegistered(typeid(T)); }
};

template <class E>
class ListValueTypeOf final : public ListValueType {
public:
    using List = std::vector<E>;
    explicit ListValueTypeOf(const ValueType& element) : ListValueType(element) {}
    void* NewCopy(const void* v) const override { return new List(*static_cast<const List*>(v)); }
    void Delete(void* v) const override { delete static_cast<List*>(v); }
    void MoveInto(void* from, void* to) const override {
        *static_cast<List*>(to) = std::move(*static_cast<List*>(from));
    }
    void Copy(const void* from, void* to, const ObjectRemap* remap) const override {
        const List& src = *static_cast<const List*>(from);
        List& dst = *static_cast<List*>(to);
        if (!remap || !Element().MayHoldReferences()) {
            dst = src;
            return;
        }
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i)
            Element().Copy(&src[i], &dst[i], remap);
    }
    size_t Size(const void* v) const override { return static_cast<const List*>(v)->size(); }
    void Resize(void* v, size_t n) const override { static_cast<List*>(v)->resize(n); }
    void* At(void* v, size_t i) const override { return &(*static_cast<List*>(v))[i]; }
    const void* At(const void* v, size_t i) const override {
        return &(*static_cast<const List*>(v))[i];
    }
};

template <class T>
class ComponentRefValueTypeOf final : public ComponentRefValueType {
public:
    using R = Ref<T>;
    void* NewCopy(const void* v) const override { return new R(*static_cast<const R*>(v)); }
    void Delete(void* v) const override { delete static_cast<R*>(v); }
    void MoveInto(void* from, void* to) const override {
        *static_cast<R*>(to) = std::move(*static_cast<R*>(from));
    }
    void Copy(const void* from, void* to, const ObjectRemap* remap) const override {
        const R& src = *static_cast<const R*>(from);
        if (!remap) {
            *static_cast<R*>(to) = src;
            return;
        }
        T* target = src.Get();
        Object* mapped = target ? remap->Map(static_cast<Component*>(target)) : nullptr;
        static_cast<R*>(to)->Reset(mapped ? dynamic_cast<T*>(static_cast<Component*>(mapped))
                                          : nullptr);
    }
    Component* Get(const void* v) const override { return static_cast<const R*>(v)->Get(); }
    bool Set(void* v, Component* target) const override {
        T* t = target ? dynamic_cast<T*>(target) : nullptr;
        if (target && !t)
            return false;
        static_cast<R*>(v)->Reset(t);
        return true;
    }
    Component* Pick(const GameObject& object, const TypeInfo* named, int index) const override;
};

template <class T>
class AssetRefValueTypeOf final : public AssetRefValueType {
public:
    using R = std::shared_ptr<T>;
    void* NewCopy(const void* v) const override { return new R(*static_cast<const R*>(v)); }
    void Delete(void* v) const override { delete static_cast<R*>(v); }
    void MoveInto(void* from, void* to) const override {
        *static_cast<R*>(to) = std::move(*static_cast<R*>(from));
    }
    void Copy(const void* from, void* to, const ObjectRemap*) const override {
        *static_cast<R*>(to) = *static_cast<const R*>(from);
    }
    const TypeInfo* Registered() const override { return FindRegistered(typeid(T)); }
    bool Set(void* v, std::shared_ptr<Asset> asset) const override {
        R typed = std::dynamic_pointer_cast<T>(asset);
        if (asset && !typed)
            return false;
        *static_cast<R*>(v) = std::move(typed);
        return true;
    }
    const Asset* Get(const void* v) const override { return static_cast<const R*>(v)->get(); }
};

// Non-template value types, defined in Reflection.cpp.
const ValueType& ObjectRefType();  // Ref<GameObject>
const ValueType& EventsType();     // EventList

template <class T>
struct VectorTraits : std::false_type {};
template <class E, class A>
struct VectorTraits<std::vector<E, A>> : std::true_type {
    using Element = E;
};
template <class T>
struct RefTraits : std::false_type {};
template <class U>
struct RefTraits<Ref<U>> : std::true_type {
    using Target = U;
};
template <class T>
struct SharedTraits : std::false_type {};
template <class U>
struct SharedTraits<std::shared_ptr<U>> : std::true_type {
    using Target = U;
};
template <class>
inline constexpr bool kUnsupportedField = false;

template <class T, FieldKind K>
const ValueType& Plain() {
    static const PlainValueType<T, K> type;
    return type;
}

}  // namespace detail

// The value type of a C++ field type; unsupported types fail to compile.
template <class T>
const ValueType& ValueTypeOf() {
    using namespace detail;
    if constexpr (std::is_same_v<T, bool>) {
        return Plain<T, FieldKind::Bool>();
    } else if constexpr (std::is_same_v<T, int32_t>) {
        return Plain<T, FieldKind::Int32>();
    } else if constexpr (std::is_same_v<T, int64_t>) {
        return Plain<T, FieldKind::Int64>();
    } else if constexpr (std::is_same_v<T, float>) {
        return Plain<T, FieldKind::Float>();
    } else if constexpr (std::is_same_v<T, double>) {
        return Plain<T, FieldKind::Double>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        return Plain<T, FieldKind::String>();
    } else if constexpr (std::is_same_v<T, Vector2>) {
        return Plain<T, FieldKind::Vector2>();
    } else if constexpr (std::is_same_v<T, Vector3>) {
        return Plain<T, FieldKind::Vector3>();
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        return Plain<T, FieldKind::Quaternion>();
    } else if constexpr (std::is_same_v<T, Color>) {
        return Plain<T, FieldKind::Color>();
    } else if constexpr (std::is_same_v<T, AnimationCurve>) {
        return Plain<T, FieldKind::Curve>();
    } else if constexpr (std::is_same_v<T, EventList>) {
        return EventsType();
    } else if constexpr (std::is_enum_v<T>) {
        static const EnumValueTypeOf<T> type;
        return type;
    } else if constexpr (VectorTraits<T>::value) {
        using E = typename VectorTraits<T>::Element;
        static_assert(!std::is_same_v<E, bool>, "std::vector<bool> cannot be a field");
        static const ListValueTypeOf<E> type{ValueTypeOf<E>()};
        return type;
    } else if constexpr (RefTraits<T>::value) {
        using U = typename RefTraits<T>::Target;
        if constexpr (std::is_same_v<U, GameObject>) {
            return ObjectRefType();
        } else {
            static_assert(std::is_base_of_v<Component, U>, "Ref<T> fields need a component type");
            static const ComponentRefValueTypeOf<U> type;
            return type;
        }
    } else if constexpr (SharedTraits<T>::value) {
        using U = typename SharedTraits<T>::Target;
        static_assert(std::is_base_of_v<Asset, U>, "shared pointer fields must be AssetRef<T>");
        static const AssetRefValueTypeOf<U> type;
        return type;
    } else if constexpr (std::is_class_v<T> && std::is_default_constructible_v<T> &&
                         std::is_copy_assignable_v<T>) {
        static const RecordValueType<T> type;
        return type;
    } else {
        static_assert(kUnsupportedField<T>, "this C++ type cannot be a reflected field");
    }
}

enum class TypeCategory : uint8_t { Component, Record, Asset, Enum };

struct FieldInfo {
    std::string name;
    const ValueType* type = nullptr;
    std::unique_ptr<detail::FieldAccess> access;

    // The field inside `owner`, the registered type's own object (TypeInfo::DataOf).
    void* Get(void* owner) const { return access->Get(owner); }
    const void* Get(const void* owner) const { return access->Get(const_cast<void*>(owner)); }
};

struct MethodInfo {
    std::string name;
    EventArg::Kind arg = EventArg::Kind::None;
    // Calls the method on `self` (already checked to be of the type) with `arg` of kind `arg`.
    std::function<void(Component& self, const EventArg& arg)> call;
};

struct EnumValue {
    std::string name;
    int64_t value = 0;
};

// One registered type. Entries live as long as the process; pointers stay valid.
class TypeInfo {
public:
    TypeInfo(std::string name, TypeCategory category, const std::type_info& type);
    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;

    const std::string& Name() const { return m_name; }
    TypeCategory Category() const { return m_category; }
    const std::type_info& CppType() const { return *m_type; }

    const std::vector<FieldInfo>& Fields() const { return m_fields; }
    const FieldInfo* FindField(std::string_view name) const;
    const std::vector<MethodInfo>& Methods() const { return m_methods; }
    const MethodInfo* FindMethod(std::string_view name) const;
    const std::vector<EnumValue>& EnumValues() const { return m_enumValues; }
    const EnumValue* FindEnumValue(std::string_view name) const;
    const EnumValue* FindEnumValue(int64_t value) const;

    // ---- components
    // False for abstract types and Transform (which every object already has).
    bool CanCreate() const { return m_createComponent != nullptr; }
    // Creates a component of this type on `object`; nullptr when it cannot be created.
    Component* AddTo(GameObject& object) const;
    bool IsInstance(const Component& component) const;
    // The component as this type's own object (what field accessors take); nullptr if not one.
    void* DataOf(Component& component) const;
    const void* DataOf(const Component& component) const;

    // ---- assets
    std::shared_ptr<Asset> NewAsset() const;
    void* DataOf(Asset& asset) const;

    // Copies every registered field from one object of this type to another
    // (owners as from DataOf), passing references through `remap` when given.
    void CopyFields(const void* from, void* to, const ObjectRemap* remap) const;
    // The same for two components of this type.
    void CopyFields(const Component& from, Component& to, const ObjectRemap* remap) const;
    // Re-copies only the fields that can hold references (after a plain assignment).
    void RemapFields(const void* from, void* to, const ObjectRemap& remap) const;

    // ---- used by the Register functions
    void AddField(std::string name, const ValueType& type,
                  std::unique_ptr<detail::FieldAccess> access);
    void AddMethod(MethodInfo method);
    void AddEnumValue(std::string name, int64_t value);
    void SetComponentOps(std::unique_ptr<Component> (*create)(), void* (*cast)(Component*));
    void SetAssetOps(std::shared_ptr<Asset> (*create)(), void* (*cast)(Asset*));

private:
    std::string m_name;
    TypeCategory m_category;
    const std::type_info* m_type;
    std::vector<FieldInfo> m_fields;
    std::vector<MethodInfo> m_methods;
    std::vector<EnumValue> m_enumValues;
    std::unique_ptr<Component> (*m_createComponent)() = nullptr;
    void* (*m_castComponent)(Component*) = nullptr;
    std::shared_ptr<Asset> (*m_createAsset)() = nullptr;
    void* (*m_castAsset)(Asset*) = nullptr;
};

class TypeRegistry {
public:
    static TypeRegistry& Get();

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(const std::type_info& type) const;
    template <class T>
    const TypeInfo* Find() const {
        return Find(typeid(T));
    }
    // The registered type of the component's exact dynamic type, or nullptr.
    const TypeInfo* TypeOf(const Component& component) const;
    // Creates a component by registered type name on `object`; nullptr (logged) when unknown.
    Component* AddComponent(GameObject& object, std::string_view typeName) const;
    // Every registered type, in registration order.
    const std::vector<std::unique_ptr<TypeInfo>>& Types() const { return m_types; }

    // Adds a type, or returns the entry already registered for `type` (with
    // `*created` false). Registering with an empty name, a name taken by
    // another C++ type, or a second name for one type fails a host check
    // (nullptr, or the existing entry for a second name).
    TypeInfo* Add(std::string name, TypeCategory category, const std::type_info& type,
                  bool* created);

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::vector<std::unique_ptr<TypeInfo>> m_types;
    std::unordered_map<std::string, TypeInfo*, NameHash, std::equal_to<>> m_byName;
    std::unordered_map<std::type_index, TypeInfo*> m_byType;
    // Fast path keyed by the type_info address (one per type in a static link).
    mutable std::unordered_map<const std::type_info*, TypeInfo*> m_byTypeAddress;
};

namespace detail {
template <class A>
constexpr EventArg::Kind ArgKindOf() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) {
        return EventArg::Kind::Bool;
    } else if constexpr (std::is_same_v<D, int32_t>) {
        return EventArg::Kind::Int;
    } else if constexpr (std::is_same_v<D, float>) {
        return EventArg::Kind::Float;
    } else if constexpr (std::is_same_v<D, std::string>) {
        return EventArg::Kind::String;
    } else {
        static_assert(kUnsupportedField<A>, "event methods take bool, int32_t, float or string");
    }
}
template <class A>
decltype(auto) ArgValue(const EventArg& a) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) {
        return a.b;
    } else if constexpr (std::is_same_v<D, int32_t>) {
        return a.i;
    } else if constexpr (std::is_same_v<D, float>) {
        return a.f;
    } else {
        return (a.s);
    }
}
}  // namespace detail

// Describes the fields and methods of a type being registered.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo* info) : m_info(info) {}

    // Registers a data member (of T or of a base of T); a second field of the same name replaces
    // it.
    template <class M, class B>
    TypeBuilder& Field(std::string name, M B::*member) {
        static_assert(std::is_base_of_v<B, T>, "the member must belong to the type or a base");
        static_assert(!std::is_function_v<M>, "Field takes data members; use Method");
        if (m_info) {
            m_info->AddField(std::move(name), ValueTypeOf<M>(),
                             std::make_unique<detail::MemberAccess<T, M, B>>(member));
        }
        return *this;
    }
    // Registers a method that scene-bound events may call by name.
    template <class B>
    TypeBuilder& Method(std::string name, void (B::*fn)()) {
        static_assert(std::is_base_of_v<Component, T> && std::is_base_of_v<B, T>);
        if (m_info) {
            m_info->AddMethod(
                {std::move(name), EventArg::Kind::None, [fn](Component& c, const EventArg&) {
                     if (T* self = dynamic_cast<T*>(&c))
                         (self->*fn)();
                 }});
        }
        return *this;
    }
    template <class B, class A>
    TypeBuilder& Method(std::string name, void (B::*fn)(A)) {
        static_assert(std::is_base_of_v<Component, T> && std::is_base_of_v<B, T>);
        if (m_info) {
            m_info->AddMethod(
                {std::move(name), detail::ArgKindOf<A>(), [fn](Component& c, const EventArg& a) {
                     if (T* self = dynamic_cast<T*>(&c))
                         (self->*fn)(detail::ArgValue<A>(a));
                 }});
        }
        return *this;
    }
    // The entry being filled; nullptr when the registration was refused.
    TypeInfo* Info() const { return m_info; }

private:
    TypeInfo* m_info;
};

namespace detail {
template <class T>
void RunReflect(TypeBuilder<T>& builder) {
    if constexpr (requires { T::Reflect(builder); })
        T::Reflect(builder);
}
}  // namespace detail

// Registers a component type (abstract bases too: they serve references and
// inherited fields). Runs T::Reflect(TypeBuilder<T>&) when T has one.
template <class T>
TypeBuilder<T> RegisterComponent(std::string name) {
    static_assert(std::is_base_of_v<Component, T>);
    bool created = false;
    TypeInfo* info =
        TypeRegistry::Get().Add(std::move(name), TypeCategory::Component, typeid(T), &created);
    TypeBuilder<T> builder(info);
    if (info && created) {
        std::unique_ptr<Component> (*create)() = nullptr;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T> &&
                      !std::is_same_v<T, Transform>) {
            create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
        }
        info->SetComponentOps(create, [](Component* c) -> void* { return dynamic_cast<T*>(c); });
        detail::RunReflect(builder);
    }
    return builder;
}

// Registers a plain struct whose fields are read and copied like a component's.
template <class T>
TypeBuilder<T> RegisterRecord(std::string name) {
    bool created = false;
    TypeInfo* info =
        TypeRegistry::Get().Add(std::move(name), TypeCategory::Record, typeid(T), &created);
    TypeBuilder<T> builder(info);
    if (info && created)
        detail::RunReflect(builder);
    return builder;
}

// Registers an asset type (derived from Asset), loaded with Assets::Load<T>.
template <class T>
TypeBuilder<T> RegisterAsset(std::string name) {
    static_assert(std::is_base_of_v<Asset, T>);
    bool created = false;
    TypeInfo* info =
        TypeRegistry::Get().Add(std::move(name), TypeCategory::Asset, typeid(T), &created);
    TypeBuilder<T> builder(info);
    if (info && created) {
        std::shared_ptr<Asset> (*create)() = nullptr;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            create = []() -> std::shared_ptr<Asset> { return std::make_shared<T>(); };
        }
        info->SetAssetOps(create, [](Asset* a) -> void* { return dynamic_cast<T*>(a); });
        detail::RunReflect(builder);
    }
    return builder;
}

// Registers an enum with the names data files may use for its values.
template <class E>
void RegisterEnum(std::string name, std::initializer_list<std::pair<std::string_view, E>> values) {
    static_assert(std::is_enum_v<E>);
    bool created = false;
    TypeInfo* info =
        TypeRegistry::Get().Add(std::move(name), TypeCategory::Enum, typeid(E), &created);
    if (!info || !created)
        return;
    for (const auto& [n, v] : values)
        info->AddEnumValue(std::string(n), static_cast<int64_t>(v));
}

// Registers the host's own types (Transform, the curve asset, ...). Call once
// at boot before the game's registration; safe to call again.
void RegisterHostTypes();

// ---- template definitions that need TypeInfo

template <class T>
void detail::RecordValueType<T>::Copy(const void* from, void* to, const ObjectRemap* remap) const {
    *static_cast<T*>(to) = *static_cast<const T*>(from);
    if (remap) {
        if (const TypeInfo* info = Registered())
            info->RemapFields(from, to, *remap);
    }
}

template <class T>
Component* detail::ComponentRefValueTypeOf<T>::Pick(const GameObject& object, const TypeInfo* named,
                                                    int index) const {
    if (index < 0)
        return nullptr;
    const bool wantsTransform =
        named ? named->CppType() == typeid(Transform) : std::is_same_v<T, Transform>;
    if (wantsTransform) {
        Transform& t = const_cast<GameObject&>(object).GetTransform();
        return index == 0 && dynamic_cast<T*>(static_cast<Component*>(&t)) ? &t : nullptr;
    }
    int seen = 0;
    for (const auto& c : object.Components()) {
        if (!c->IsAlive() || !dynamic_cast<T*>(c.get()))
            continue;
        if (named && !named->IsInstance(*c))
            continue;
        if (seen++ == index)
            return c.get();
    }
    return nullptr;
}

}  // namespace host
