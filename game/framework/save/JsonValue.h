#pragma once
// The save store's value model: what its JSON reader produces and its writer accepts.
// A value is none, a boolean, a 32- or 64-bit integer, a 32- or 64-bit float, a string
// (UTF-8), an array list or a hash table. Buckets hold their stored values in a hash table.
// Data files (scenes, templates, assets) are read with the host's read-only
// `host::JsonValue` (host/data/JsonDoc.h) instead; this one is built, changed and written.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace OBCore {

class JsonValue;

// An ordered sequence of values.
using ArrayList = std::vector<JsonValue>;

// Transparent string hash, so maps keyed by std::string can be searched with a string_view.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};

// A table of values by string key. Members keep the order in which they were first added,
// so the same table always encodes to the same text; replacing a value keeps its place.
class Hashtable {
public:
    using Member = std::pair<std::string, JsonValue>;

    // The value under `key`, or nullptr.
    const JsonValue* Find(std::string_view key) const;
    JsonValue* Find(std::string_view key);
    bool Contains(std::string_view key) const { return m_index.contains(key); }
    // Adds `key` or replaces its value.
    void Set(std::string key, JsonValue value);
    // Removes `key`; false when it was not there.
    bool Erase(std::string_view key);
    void Clear();

    std::size_t Size() const;
    bool Empty() const;
    // Members in insertion order.
    std::vector<Member>::const_iterator begin() const;
    std::vector<Member>::const_iterator end() const;

    // Same keys with equal values, whatever the order.
    bool operator==(const Hashtable& other) const;

private:
    std::vector<Member> m_members;
    std::unordered_map<std::string, std::size_t, StringHash, std::equal_to<>> m_index;
};

class JsonValue {
public:
    using Storage = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double,
                                 std::string, ArrayList, Hashtable>;

    // None.
    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool value) : m_value(value) {}
    JsonValue(std::int32_t value) : m_value(value) {}
    JsonValue(std::int64_t value) : m_value(value) {}
    JsonValue(float value) : m_value(value) {}
    JsonValue(double value) : m_value(value) {}
    JsonValue(std::string value) : m_value(std::move(value)) {}
    JsonValue(std::string_view value) : m_value(std::string(value)) {}
    // Without this a string literal would convert to bool.
    JsonValue(const char* value) : m_value(std::string(value)) {}
    JsonValue(ArrayList value) : m_value(std::move(value)) {}
    JsonValue(Hashtable value) : m_value(std::move(value)) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(m_value); }
    // Whether the value holds exactly the type T (one of Storage's alternatives).
    template <class T>
    bool Is() const {
        return std::holds_alternative<T>(m_value);
    }
    // The held T, or nullptr when the value holds another type.
    template <class T>
    const T* As() const {
        return std::get_if<T>(&m_value);
    }
    template <class T>
    T* As() {
        return std::get_if<T>(&m_value);
    }
    const Storage& Get() const { return m_value; }

    // Same type and equal content (floats compare by value).
    bool operator==(const JsonValue& other) const { return m_value == other.m_value; }

private:
    Storage m_value;
};

// Defined once JsonValue is complete: Member holds one, and clang needs the whole type there.
inline std::size_t Hashtable::Size() const {
    return m_members.size();
}
inline bool Hashtable::Empty() const {
    return m_members.empty();
}
inline std::vector<Hashtable::Member>::const_iterator Hashtable::begin() const {
    return m_members.begin();
}
inline std::vector<Hashtable::Member>::const_iterator Hashtable::end() const {
    return m_members.end();
}

}  // namespace OBCore
