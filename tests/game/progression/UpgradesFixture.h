#pragma once
// The upgrades showcase booted with the whole framework on a fake clock, and
// what its save bucket holds on disk, for the upgrade tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameSession.h"
#include "game/framework/save/Compression.h"
#include "game/framework/services/TimeUtils.h"
#include "game/progression/SimpleBank.h"
#include "game/progression/upgrades/OfflineEarningsPopUp.h"
#include "game/progression/upgrades/UpgradeManager.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "support/TestSupport.h"

namespace upgrades_test {

// A moment of 2027, well inside the stamp's 32 bits.
constexpr int64_t kStartSeconds = 1'800'000'000;

class UpgradesShowcaseTest : public ::testing::Test {
protected:
    UpgradesShowcaseTest() : clock(kStartSeconds * 1000) { Boot(); }

    // Boots the showcase on `folder` (the test's own when empty).
    void Boot(const std::filesystem::path& folder = {}) {
        if (!folder.empty())
            m_folder = folder;
        gatehop::SessionConfig config;
        config.dataDir = m_folder.empty() ? dir.Path() : m_folder;
        config.bootScene = "Showcase-Upgrades";
        session = std::make_unique<gatehop::GameSession>(config);
        Frames(1);
    }
    // Quits (the boot saves every bucket), lets `awaySeconds` pass on the
    // clock and boots again on the same folder.
    void Reboot(int64_t awaySeconds = 0) {
        session->Quit();
        session.reset();
        clock.AdvanceSeconds(awaySeconds);
        Boot();
    }
    std::filesystem::path Folder() const { return m_folder.empty() ? dir.Path() : m_folder; }
    host::Engine& Engine() { return session->GetEngine(); }
    void Frames(int n) { testing_support::RunFrames(Engine(), n); }
    OBGameplay::UpgradeManager& Manager() { return *OBGameplay::UpgradeManager::Instance(); }
    OBGameplay::SimpleBank& Bank() { return *OBGameplay::SimpleBank::Instance(); }
    int32_t Now() const { return static_cast<int32_t>(clock.Seconds()); }

    // The open offline-earnings popup, or none.
    OBGameplay::OfflineEarningsPopUp* Popup() {
        return Engine().FindObjectOfType<OBGameplay::OfflineEarningsPopUp>();
    }
    // The object at `path` below the showcase's screen ("Speed/Buy").
    host::GameObject* Screen(const std::string& path) {
        for (host::GameObject* root : Engine().AllGameObjects()) {
            if (root->GetName() != "Boot" || root->GetTransform().Parent())
                continue;
            host::Transform* t = root->GetTransform().Find("UICanvas/Screen/" + path);
            return t ? &t->GetGameObject() : nullptr;
        }
        return nullptr;
    }

    // The game's save bucket as prefs.json on disk holds it (empty when absent).
    nlohmann::json DiskBucket() {
        const nlohmann::json prefs = nlohmann::json::parse(
            testing_support::ReadText(Folder() / "prefs.json"), nullptr, false);
        const char* key = "BUCKET_GAMEPLAYSUBMODULE";
        if (!prefs.is_object() || !prefs.contains(key))
            return nlohmann::json::object();
        const nlohmann::json entry =
            nlohmann::json::parse(prefs[key]["value"].get<std::string>(), nullptr, false);
        const auto inner =
            OBCore::Compression::DecompressStringGZip(entry["data"].get<std::string>());
        return inner ? nlohmann::json::parse(*inner, nullptr, false) : nlohmann::json::object();
    }

    OBCore::TimeUtils::ScopedClock clock;
    testing_support::TempDir dir;
    std::unique_ptr<gatehop::GameSession> session;

private:
    std::filesystem::path m_folder;
};

}  // namespace upgrades_test
