#pragma once
// A save store booted the way the game boots it (framework buckets plus the project's
// interface component), over preferences in a temporary folder, with a simulated restart.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "game/framework/save/Compression.h"
#include "game/framework/save/ProjectSaveDataInterface.h"
#include "game/framework/save/SaveDataManager.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/platform/Preferences.h"
#include "support/TestSupport.h"

namespace save_test {

// The storage key of the game's own bucket.
inline constexpr const char* kGameplayBucket = "BUCKET_GAMEPLAYSUBMODULE";

class SaveStoreFixture : public ::testing::Test {
protected:
    SaveStoreFixture() {
        m_interface =
            m_engine.CreateGameObject("SaveData")->AddComponent<ProjectSaveDataInterface>();
        m_prefs = std::make_unique<host::Preferences>(PrefsFile());
    }

    std::filesystem::path PrefsFile() const { return m_dir.Path() / "prefs.json"; }
    host::Preferences& Prefs() { return *m_prefs; }
    OBCore::SaveDataManager& Store() { return *m_store; }

    // Creates the store over Prefs() and initialises it with the project interface.
    OBCore::SaveDataManager& Boot() {
        m_store = std::make_unique<OBCore::SaveDataManager>(m_prefs.get());
        m_store->Initialise(m_interface);
        return *m_store;
    }

    // A new process: memory is gone, the preferences file is read again, the store boots.
    OBCore::SaveDataManager& Restart() {
        m_store.reset();
        m_prefs = std::make_unique<host::Preferences>(PrefsFile());
        return Boot();
    }

    // The inner JSON text of a stored bucket entry, read with the host's JSON library (not the
    // store's reader); none when the entry is missing or not in the compressed form.
    std::optional<std::string> InnerText(const std::string& storageKey) {
        const nlohmann::json outer =
            nlohmann::json::parse(Prefs().GetString(storageKey, ""), nullptr, false);
        if (!outer.is_object() || !outer.contains("data") || !outer["data"].is_string())
            return std::nullopt;
        return OBCore::Compression::DecompressStringGZip(outer["data"].get<std::string>());
    }

    host::Engine m_engine;
    testing_support::TempDir m_dir;
    ProjectSaveDataInterface* m_interface = nullptr;
    std::unique_ptr<host::Preferences> m_prefs;
    std::unique_ptr<OBCore::SaveDataManager> m_store;
};

}  // namespace save_test
