/*
 * Loads JSON asset files into shared objects and keeps one object per label in a process-wide
 * cache. A request is checked as a path, turned into a label and looked up; on a miss the file is
 * parsed, its registered type created, its fields filled in and its load hook run. A stack of
 * labels being built stops circular and overly deep loads. Failures are logged and give null.
 */
#include "host/data/Assets.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/core/Log.h"
#include "host/data/DataFiles.h"
#include "host/data/JsonRead.h"
#include "host/data/Reflection.h"

namespace host {

// Reads asset files; a friend of Asset, so it can set the path and announce the load.
class AssetLoader {
public:
    static std::shared_ptr<Asset> Load(const std::string& label);

private:
    static std::shared_ptr<Asset> Build(const std::string& label, const JsonValue& doc);
};

namespace {

std::unordered_map<std::string, std::shared_ptr<Asset>>& Cache() {
    static std::unordered_map<std::string, std::shared_ptr<Asset>> cache;
    return cache;
}

// Labels of the assets being read now, to refuse an asset that needs itself.
std::vector<std::string>& LoadingStack() {
    static std::vector<std::string> stack;
    return stack;
}

const char* TypeNameOf(const std::type_info& type) {
    const TypeInfo* info = TypeRegistry::Get().Find(type);
    return info ? info->Name().c_str() : "an unregistered type";
}

}  // namespace

// Gives null when the document is not an object, or its type is missing, unknown, not an asset
// type or cannot be created. Unknown keys are only logged, and the result of reading the fields is
// not examined here.
std::shared_ptr<Asset> AssetLoader::Build(const std::string& label, const JsonValue& doc) {
    DataSite site{label, {}, {}, true};
    if (!doc.IsObject()) {
        LogDataError(site, {}, "an asset file must be an object {\"type\", \"fields\"}");
        return nullptr;
    }
    const JsonValue* typeIt = doc.Find("type");
    if (!typeIt || !typeIt->IsString()) {
        LogDataError(site, {}, "missing \"type\" (the asset type name)");
        return nullptr;
    }
    const std::string typeName(typeIt->Str());
    const TypeInfo* type = TypeRegistry::Get().Find(typeName);
    if (!type || type->Category() != TypeCategory::Asset) {
        LogDataError(site, {}, "unknown asset type \"" + typeName + "\"");
        return nullptr;
    }
    std::shared_ptr<Asset> asset = type->NewAsset();
    if (!asset) {
        LogDataError(site, {}, "asset type \"" + typeName + "\" cannot be created");
        return nullptr;
    }
    // Set once the type is known, so errors logged from here on carry its name.
    site.component = type->Name();
    for (const auto& [key, value] : doc.Members()) {
        if (key == "type")
            continue;
        if (key == "fields") {
            ReadFields(value, *type, type->DataOf(*asset), site, nullptr);
        } else {
            LogDataError(site, {}, "unknown key \"" + std::string(key) + "\" (ignored)");
        }
    }
    // Set before OnLoaded so the hook can already read Path().
    asset->m_path = label;
    asset->OnLoaded();
    return asset;
}

std::shared_ptr<Asset> AssetLoader::Load(const std::string& label) {
    auto& stack = LoadingStack();
    // An asset enters the cache only after its build ends, so a nested request for one still being
    // built gets here instead of a cache hit. If a needs b and b needs a, the message shows a -> b
    // -> a.
    if (std::find(stack.begin(), stack.end(), label) != stack.end()) {
        std::string chain;
        for (const auto& s : stack)
            chain += s + " -> ";
        Log::Error(label + ": the asset refers to itself (" + chain + label + ")");
        return nullptr;
    }
    if (stack.size() >= static_cast<size_t>(DataFiles::kMaxTemplateNesting)) {
        Log::Error(label + ": assets refer to each other too deeply");
        return nullptr;
    }
    std::string error;
    JsonDocument doc;
    if (DataFiles::ReadAssetsJsonFile(label, doc, error) != DataFiles::JsonFileStatus::Ok) {
        Log::Error(label + ": " + error);
        return nullptr;
    }
    // Pushed only after the file was read, so the early returns above leave the stack as it was.
    // The catch below turns a standard exception into null and lets the pop run.
    stack.push_back(label);
    std::shared_ptr<Asset> asset;
    try {
        asset = Build(label, doc.Root());
    } catch (const std::exception& e) {
        Log::Error(label + ": the asset cannot be read: " + e.what());
        asset = nullptr;
    }
    stack.pop_back();
    return asset;
}

namespace Assets {

std::shared_ptr<Asset> Load(std::string_view path) {
    std::string why;
    if (!DataFiles::IsSafeRelativePath(path, &why)) {
        Log::Error("asset path \"" + std::string(path) + "\" refused: " + why);
        return nullptr;
    }
    std::string label = DataFiles::WithJsonExtension(path);
    // The label is the cache key, and IsLoaded derives it the same way.
    auto& cache = Cache();
    if (auto it = cache.find(label); it != cache.end())
        return it->second;
    std::shared_ptr<Asset> asset = AssetLoader::Load(label);
    // Failures are not cached, so the next request reads the file again.
    if (asset)
        cache.emplace(label, asset);
    return asset;
}

bool IsLoaded(std::string_view path) {
    return Cache().count(DataFiles::WithJsonExtension(path)) != 0;
}

// Drops only the cache's references: assets still held elsewhere live on, and a later Load builds
// a separate object.
void UnloadAll() {
    Cache().clear();
}

// Makes a single pass. An asset held only by another cached asset counts two owners until its
// holder is erased, so if it is visited first it stays until a later call.
int UnloadUnused() {
    // An entry whose only owner is the cache is referenced by nothing else.
    int released = 0;
    auto& cache = Cache();
    for (auto it = cache.begin(); it != cache.end();) {
        if (it->second.use_count() == 1) {
            it = cache.erase(it);
            ++released;
        } else {
            ++it;
        }
    }
    return released;
}

void LogWrongType(std::string_view path, const Asset& asset, const std::type_info& wanted) {
    // typeid on the reference gives the object's actual class, not Asset.
    Log::Error(DataFiles::WithJsonExtension(path) + ": the asset is " + TypeNameOf(typeid(asset)) +
               ", not " + TypeNameOf(wanted));
}

}  // namespace Assets
}  // namespace host
