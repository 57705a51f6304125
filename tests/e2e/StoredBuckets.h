#pragma once
// Save buckets as the preferences file holds them: a string entry whose value is
// {"version", "compressed", "data": Base64 of gzip of the bucket's JSON object}.
// For tests that read what a run kept or plant what the next run finds.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "game/framework/save/Compression.h"

namespace e2e {

// The inner object of the bucket stored under `key`; none when it is missing or unreadable.
inline std::optional<nlohmann::json> StoredBucket(const nlohmann::json& prefs, const char* key) {
    if (!prefs.is_object() || !prefs.contains(key) || prefs[key]["type"] != "string")
        return std::nullopt;
    const nlohmann::json entry =
        nlohmann::json::parse(prefs[key]["value"].get<std::string>(), nullptr, false);
    if (!entry.is_object() || !entry["data"].is_string())
        return std::nullopt;
    const std::optional<std::string> inner =
        OBCore::Compression::DecompressStringGZip(entry["data"].get<std::string>());
    if (!inner)
        return std::nullopt;
    nlohmann::json object = nlohmann::json::parse(*inner, nullptr, false);
    return object.is_object() ? std::optional<nlohmann::json>(object) : std::nullopt;
}

// Replaces the bucket stored under `key` with `inner`, compressed as the store writes it.
inline void StoreBucket(nlohmann::json& prefs, const char* key, const nlohmann::json& inner) {
    const std::string data = *OBCore::Compression::CompressStringGZip(inner.dump());
    prefs[key] = {{"type", "string"},
                  {"value", R"({"version":"0.0.1.0", "compressed":true, "data":")" + data + "\"}"}};
}

}  // namespace e2e
