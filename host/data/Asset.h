#pragma once
// Base of shared data assets (materials, curves, palettes and the like):
// objects read once from an asset file and shared by every user. Asset types
// are registered like records (see Reflection.h) and loaded with
// Assets::Load<T>(path).

#include <memory>
#include <string>

namespace host {

class Asset {
public:
    virtual ~Asset() = default;
    // The path it was loaded from, relative to the assets root ("" if made in code).
    const std::string& Path() const { return m_path; }

protected:
    // Called once after the asset's fields were read, before it is shared.
    virtual void OnLoaded() {}

private:
    friend class AssetLoader;
    std::string m_path;
};

// A reference to a loaded, shared asset; empty when none.
template <class T>
using AssetRef = std::shared_ptr<T>;

}  // namespace host
