#include "app/Report.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/GameSession.h"
#include "app/StateHash.h"
#include "game/core-gameplay/GameManager.h"
#include "game/core-gameplay/IntensityManager.h"
#include "game/framework/boot/Umbrella.h"
#include "game/framework/ui/MenuNavigation.h"
#include "game/framework/ui/PopUpBase.h"
#include "game/framework/ui/ScreenManager.h"
#include "game/progression/GameProgressManager.h"
#include "host/core/Engine.h"
#include "host/core/Transform.h"
#include "host/platform/Preferences.h"
#include "host/ui/Button.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/DeviceScreen.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"

namespace gatehop {

double FrameTimes::MaxMs() const {
    return m_ms.empty() ? 0.0 : *std::max_element(m_ms.begin(), m_ms.end());
}

double FrameTimes::MedianMs() const {
    if (m_ms.empty())
        return 0.0;
    std::vector<double> sorted = m_ms;
    size_t mid = sorted.size() / 2;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(mid), sorted.end());
    return sorted[mid];
}

std::string BuildReport(const GameSession& session, const FrameTimes& times) {
    const host::Engine& engine = session.GetEngine();
    nlohmann::json j;
    j["frames"] = engine.GetTime().frameCount;
    j["level"] = OBGameplay::GameProgressManager::CurrentLevel();
    const GameManager* game = GameManager::ExistingInstance();
    j["currentGate"] = game ? game->CurrentGate() : 0;
    j["gateCount"] = game ? game->GateCount() : 0;
    j["landings"] = game ? game->Landings() : 0;
    j["deaths"] = game ? game->Deaths() : 0;
    j["levelsCompleted"] = game ? game->LevelsCompleted() : 0;
    const auto* intensity = engine.FindObjectOfType<IntensityManager>(true);
    j["intensity"] = intensity ? intensity->IntensityLevel() : 0;
    const auto* screens = OBUserInterface::ScreenManager::ExistingInstance();
    j["screens"] = screens ? screens->GetScreenStackPaths() : std::vector<std::string>{};
    std::vector<std::string> popups;  // open ones, in creation order
    for (const OBCore::PopUpBase* popup : engine.FindObjectsOfType<OBCore::PopUpBase>()) {
        if (!popup->IsClosing())
            popups.push_back(popup->GetGameObject().GetName());
    }
    j["popups"] = popups;
    j["timeScale"] = engine.GetTime().timeScale;
    const host::Button* focused = OBUserInterface::MenuNavigation::Focused();
    std::string focus;  // "Parent/Button": the names alone repeat across a popup's rows
    if (focused) {
        const host::Transform* parent = focused->GetTransform().Parent();
        focus = (parent ? parent->GetGameObject().GetName() + "/" : std::string()) +
                focused->GetGameObject().GetName();
    }
    j["focus"] = focus;
    if (const OBCore::AudioAccess* audio = OBCore::Umbrella::Instance().Audio()) {
        j["musicEnabled"] = audio->MusicEnabled();
        j["sfxEnabled"] = audio->SFXEnabled();
        j["masterVolume"] = audio->MasterVolume();
    }
    j["screen"] = {host::DeviceScreen::Width(), host::DeviceScreen::Height()};
    // Every text the UI shows, with its box on the screen (pixels, origin bottom left), so
    // that a layout can be judged from the UI's own rectangles.
    nlohmann::json texts = nlohmann::json::array();
    for (const host::Text* text : engine.FindObjectsOfType<host::Text>()) {
        const float alpha =
            text->GetColor().a * host::CanvasGroup::EffectOn(text->GetGameObject()).alpha;
        if (text->GetText().empty() || !text->IsActiveAndEnabled() || !(alpha > 0.01f))
            continue;
        const auto* rect = text->GetGameObject().GetComponent<host::RectTransform>();
        if (!rect)
            continue;
        const host::Rect r = rect->ScreenRect();
        texts.push_back({{"text", text->GetText()}, {"rect", {r.x, r.y, r.width, r.height}}});
    }
    j["uiTexts"] = texts;
    j["loadedScenes"] = session.LoadedSceneNames();
    j["gameObjects"] = engine.LiveObjectCount();
    j["maxFrameMs"] = times.MaxMs();
    j["medianFrameMs"] = times.MedianMs();
    j["stateHash"] = StateHash(session);
    return j.dump(2) + "\n";
}

bool WriteReport(const std::string& file, const std::string& json, std::string* error) {
    return host::WriteFileAtomically(file, json, {}, error);
}

}  // namespace gatehop
