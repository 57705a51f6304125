#pragma once
// Parsed JSON for reading data files (scenes, templates, assets).
//
// A document owns its text and one arena for its values; strings are unescaped
// in place, so parsing allocates a few blocks and freeing the document frees
// them at once. Boot parses every scene, template and asset file it builds, and
// a general-purpose tree of nodes and strings cost more to make and to free
// than the building itself. Values are read-only views into their document and
// live as long as it does.
//
// What it accepts and gives is what a general JSON reader gives: strict JSON
// (RFC 8259, a leading UTF-8 byte order mark skipped), strings checked as
// UTF-8, integers kept exact when they fit 64 bits (signed when negative,
// unsigned otherwise) and others read as doubles; members of an object are
// sorted by key and the last of equal keys is kept.
//
// The save store has its own value model, `OBCore::JsonValue`
// (game/framework/save/JsonValue.h): values that are built, changed and written
// out. This one only reads.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace host {

struct JsonMember;

class JsonValue {
public:
    enum class Kind : uint8_t { Null, Bool, Integer, Unsigned, Float, String, Array, Object };

    JsonValue() = default;  // null

    Kind GetKind() const { return m_kind; }
    bool IsNull() const { return m_kind == Kind::Null; }
    bool IsBool() const { return m_kind == Kind::Bool; }
    // Any number.
    bool IsNumber() const { return m_kind >= Kind::Integer && m_kind <= Kind::Float; }
    // A number written without fraction or exponent that fits 64 bits (signed or unsigned).
    bool IsInteger() const { return m_kind == Kind::Integer || m_kind == Kind::Unsigned; }
    // A non-negative integer (its value in Uint64()).
    bool IsUnsigned() const { return m_kind == Kind::Unsigned; }
    // A number read as a double: with fraction or exponent, or too large for 64 bits.
    bool IsFloat() const { return m_kind == Kind::Float; }
    bool IsString() const { return m_kind == Kind::String; }
    bool IsArray() const { return m_kind == Kind::Array; }
    bool IsObject() const { return m_kind == Kind::Object; }

    // The boolean; false for other kinds.
    bool Bool() const { return m_kind == Kind::Bool && m_u.b; }
    // Any number as a double; 0 for other kinds.
    double Double() const;
    // An integer as int64_t (unsigned ones wrap, as a cast would); 0 for other kinds.
    int64_t Int64() const { return IsInteger() ? m_u.i : 0; }
    // An integer as uint64_t (negative ones wrap); 0 for other kinds.
    uint64_t Uint64() const { return IsInteger() ? m_u.u : 0; }
    // The string (it may hold NUL characters); empty for other kinds.
    std::string_view Str() const;
    // The string, NUL-terminated; "" for other kinds.
    const char* CStr() const { return m_kind == Kind::String ? m_u.s : ""; }

    // Elements of an array or members of an object; 0 for other kinds.
    size_t Size() const { return IsArray() || IsObject() ? m_size : 0; }
    bool Empty() const { return Size() == 0; }
    // The elements of an array; empty for other kinds.
    std::span<const JsonValue> Elements() const;
    // The members of an object, sorted by key; empty for other kinds.
    std::span<const JsonMember> Members() const;
    // Element `i` of an array; null when out of range or not an array.
    const JsonValue& operator[](size_t i) const;
    // The member's value, or nullptr when absent or not an object.
    const JsonValue* Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }

    // Same kind and contents; numbers compare by value across their kinds.
    friend bool operator==(const JsonValue& a, const JsonValue& b);

private:
    friend class JsonParser;

    Kind m_kind = Kind::Null;
    uint32_t m_size = 0;  // string length, element count or member count
    union {
        bool b;
        int64_t i;
        uint64_t u;
        double d;
        const char* s;
        const JsonValue* elements;
        const JsonMember* members;
    } m_u{};
};

struct JsonMember {
    std::string_view key;
    JsonValue value;
};

// A parsed document: its root value and the storage every value points into.
class JsonDocument {
public:
    JsonDocument();  // a null root
    ~JsonDocument();
    JsonDocument(JsonDocument&&) noexcept;
    JsonDocument& operator=(JsonDocument&&) noexcept;
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    // Parses `text`, keeping it. False with a readable reason in `error` (and a null root)
    // when it is not valid JSON or nests arrays and objects deeper than `maxDepth`; the
    // depth error reads "nested deeper than <maxDepth> levels", the others start with
    // "not valid JSON: " and say where (line and column) and what was expected.
    bool Parse(std::string text, int maxDepth, std::string& error);

    const JsonValue& Root() const { return m_root; }

    struct Storage;

private:
    std::unique_ptr<Storage> m_storage;
    JsonValue m_root;
};

}  // namespace host
