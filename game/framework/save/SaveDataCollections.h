#pragma once
// The list and dictionary operations of SaveDataManager. Their stored text is written and
// read with the host's JSON utility (nlohmann_json): {"savedList":[...]} for a list,
// {"key":[...],"value":[...]} for a dictionary. Include this header to use element types
// beyond those compiled into the store (see OBCORE_SAVE_LIST_TYPES); T, K and V need
// nlohmann_json conversions.

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/framework/save/SaveDataManager.h"

namespace OBCore {

template <class T>
void to_json(nlohmann::json& j, const SaveDataManager::ListSaveHolder<T>& holder) {
    j = nlohmann::json{{"savedList", holder.savedList}};
}

// A missing member reads as an empty list, as the engine utility leaves unlisted fields alone.
template <class T>
void from_json(const nlohmann::json& j, SaveDataManager::ListSaveHolder<T>& holder) {
    holder.savedList.clear();
    if (auto it = j.find("savedList"); it != j.end())
        it->get_to(holder.savedList);
}

template <class K, class V>
void to_json(nlohmann::json& j, const SaveDataManager::TemplateDictionary<K, V>& dictionary) {
    j = nlohmann::json{{"key", dictionary.key}, {"value", dictionary.value}};
}

template <class K, class V>
void from_json(const nlohmann::json& j, SaveDataManager::TemplateDictionary<K, V>& dictionary) {
    dictionary.key.clear();
    dictionary.value.clear();
    if (auto it = j.find("key"); it != j.end())
        it->get_to(dictionary.key);
    if (auto it = j.find("value"); it != j.end())
        it->get_to(dictionary.value);
}

namespace save_detail {

// The engine JSON text of `holder`; invalid UTF-8 in strings becomes U+FFFD.
template <class Holder>
std::optional<std::string> WriteEngineJson(const Holder& holder, std::string& problem) {
    try {
        return nlohmann::json(holder).dump(-1, ' ', false,
                                           nlohmann::json::error_handler_t::replace);
    } catch (const nlohmann::json::exception& e) {
        problem = e.what();
        return std::nullopt;
    }
}

// Whether the number `value` converts to the element type T without overflow. The library's
// conversion of an out-of-range number is undefined (from a float) or wraps (from an
// integer), so stored text must not reach it. Other values are left to the conversion.
template <class T>
bool NumberFits(const nlohmann::json& value) {
    if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        constexpr auto low = std::numeric_limits<T>::min();
        constexpr auto high = std::numeric_limits<T>::max();
        if (value.is_number_unsigned())
            return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(high);
        if (value.is_number_integer()) {
            const std::int64_t v = value.get<std::int64_t>();
            return v >= low && v <= high;
        }
        if (value.is_number_float()) {
            // Converting truncates; -low is 2^(bits-1), exact as a double, unlike high.
            const double whole = std::trunc(value.get<double>());
            return whole >= static_cast<double>(low) && whole < -static_cast<double>(low);
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        if (value.is_number_float())
            return std::fabs(value.get<double>()) <= std::numeric_limits<T>::max();
    }
    return true;
}

// Whether every number in the array member `name` of `j` fits T (true when it is no array).
template <class T>
bool ArrayNumbersFit(const nlohmann::json& j, const char* name) {
    const auto it = j.find(name);
    if (it == j.end() || !it->is_array())
        return true;
    for (const nlohmann::json& element : *it) {
        if (!NumberFits<T>(element))
            return false;
    }
    return true;
}

template <class T>
bool NumbersFit(const nlohmann::json& j, const SaveDataManager::ListSaveHolder<T>&) {
    return ArrayNumbersFit<T>(j, "savedList");
}
template <class K, class V>
bool NumbersFit(const nlohmann::json& j, const SaveDataManager::TemplateDictionary<K, V>&) {
    return ArrayNumbersFit<K>(j, "key") && ArrayNumbersFit<V>(j, "value");
}

// Reads `text` into `holder`; false with `problem` set when it is not an object of the
// expected shape or holds a number out of range for its element type.
template <class Holder>
bool ReadEngineJson(const std::string& text, Holder& holder, std::string& problem) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded() || !j.is_object()) {
        problem = j.is_discarded() ? "not JSON" : "not a JSON object";
        return false;
    }
    if (!NumbersFit(j, holder)) {
        problem = "a number is out of range for the element type";
        return false;
    }
    try {
        j.get_to(holder);
    } catch (const nlohmann::json::exception& e) {
        problem = e.what();
        return false;
    }
    return true;
}

}  // namespace save_detail

template <class T>
std::vector<T> SaveDataManager::GetList(std::string_view key, std::string_view subKey) const {
    const std::string text = GetString(key, subKey, "");
    if (text.empty())
        return {};
    ListSaveHolder<T> holder;
    std::string problem;
    if (!save_detail::ReadEngineJson(text, holder, problem)) {
        ReportCollectionProblem(key, subKey, "does not hold a readable list (" + problem + ")");
        return {};
    }
    return std::move(holder.savedList);
}

template <class T>
void SaveDataManager::SetList(std::string_view key, std::string_view subKey,
                              const std::vector<T>& list) {
    std::string problem;
    std::optional<std::string> text =
        save_detail::WriteEngineJson(ListSaveHolder<T>{list}, problem);
    if (!text) {
        ReportCollectionProblem(key, subKey, "cannot be written as a list (" + problem + ")");
        return;
    }
    Put(key, subKey, JsonValue(std::move(*text)), "SetList");
}

template <class K, class V>
std::map<K, V> SaveDataManager::GetDictionary(std::string_view key, std::string_view subKey) const {
    const std::string text = GetString(key, subKey, "");
    if (text.empty())
        return {};
    TemplateDictionary<K, V> stored;
    std::string problem;
    if (!save_detail::ReadEngineJson(text, stored, problem)) {
        ReportCollectionProblem(key, subKey,
                                "does not hold a readable dictionary (" + problem + ")");
        return {};
    }
    if (stored.key.size() != stored.value.size()) {
        ReportCollectionProblem(key, subKey,
                                "does not hold a readable dictionary (" +
                                    std::to_string(stored.key.size()) + " keys but " +
                                    std::to_string(stored.value.size()) + " values)");
        return {};
    }
    std::map<K, V> dictionary;
    for (std::size_t i = 0; i < stored.key.size(); ++i)
        dictionary.try_emplace(std::move(stored.key[i]), std::move(stored.value[i]));
    return dictionary;
}

template <class K, class V>
void SaveDataManager::SetDictionary(std::string_view key, std::string_view subKey,
                                    const std::map<K, V>& dictionary) {
    TemplateDictionary<K, V> stored;
    stored.key.reserve(dictionary.size());
    stored.value.reserve(dictionary.size());
    for (const auto& [k, v] : dictionary) {
        stored.key.push_back(k);
        stored.value.push_back(v);
    }
    std::string problem;
    std::optional<std::string> text = save_detail::WriteEngineJson(stored, problem);
    if (!text) {
        ReportCollectionProblem(key, subKey, "cannot be written as a dictionary (" + problem + ")");
        return;
    }
    Put(key, subKey, JsonValue(std::move(*text)), "SetDictionary");
}

}  // namespace OBCore
