#pragma once
// Shared data assets: JSON files {"type": "<AssetType>", "fields": {...}}
// under the assets root, read once by path and shared by every user.
// Asset types derive from host::Asset and are registered with
// RegisterAsset<T>(name). Paths follow the DataFiles rule; ".json" may be
// left out ("curves/Jump" is curves/Jump.json).
//
// A bad field is logged and keeps its default; the asset still loads. A file
// that is missing, not JSON, or of an unknown type gives no asset (logged).

#include <memory>
#include <string_view>

#include "host/data/Asset.h"

namespace host {

namespace Assets {

// The asset at `path`, loaded on first use; nullptr (logged) when it cannot be loaded.
std::shared_ptr<Asset> Load(std::string_view path);

// The asset at `path` as a T; nullptr (logged) when it cannot be loaded or is another type.
template <class T>
AssetRef<T> Load(std::string_view path);

// True when the asset at `path` is in the cache.
bool IsLoaded(std::string_view path);

// Forgets every cached asset (users keep theirs alive).
void UnloadAll();
// Forgets the assets nothing outside the cache refers to; returns how many.
int UnloadUnused();

// Logs that the asset at `path` is not of the wanted type.
void LogWrongType(std::string_view path, const Asset& asset, const std::type_info& wanted);

}  // namespace Assets

template <class T>
AssetRef<T> Assets::Load(std::string_view path) {
    std::shared_ptr<Asset> asset = Load(path);
    AssetRef<T> typed = std::dynamic_pointer_cast<T>(asset);
    if (asset && !typed)
        LogWrongType(path, *asset, typeid(T));
    return typed;
}

}  // namespace host
