/*
 * Gathers frame durations in a histogram of fixed size and writes the state of a run as JSON.
 * FrameTimes::Add sorts each time into a logarithmic bin, and PercentileMs walks the bins up to
 * the wanted rank, so memory does not grow with the length of the run. BuildReport reads the
 * engine, the managers and the UI as they are at the moment of the call, so it needs a session
 * that is still alive; WriteReport puts the text on disk.
 */
#include "app/Report.h"

#include <algorithm>
#include <cmath>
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

namespace {
// Bin b holds times in (kLowestMs * kGrowth^(b-1), kLowestMs * kGrowth^b]; bin 0
// everything up to kLowestMs, the last bin everything from about 100 s.
constexpr double kLowestMs = 1e-4;
// Each bin's upper edge lies 1% above its lower one, so between the first and the last bin a
// percentile reads at most about 1% too high.
constexpr double kGrowth = 1.01;
const double kLogGrowth = std::log(kGrowth);
constexpr size_t kBins = 2100;

size_t BinOf(double ms) {
    // Written as a negation so that NaN also ends in bin 0 and never reaches the conversion to an
    // integer below.
    if (!(ms > kLowestMs))
        return 0;
    // For 1 ms the ratio is 10000 and the quotient about 925.6, so it falls in bin 926, whose
    // upper edge is about 1.004 ms.
    const double b = std::ceil(std::log(ms / kLowestMs) / kLogGrowth);
    return std::min(static_cast<size_t>(b), kBins - 1);
}

double UpperEdgeMs(size_t bin) {
    return kLowestMs * std::pow(kGrowth, static_cast<double>(bin));
}
}  // namespace

FrameTimes::FrameTimes() : m_bins(kBins, 0) {}

void FrameTimes::Add(double ms) {
    // A negative duration is counted as zero.
    ms = std::max(ms, 0.0);
    ++m_bins[BinOf(ms)];
    ++m_count;
    m_maxMs = std::max(m_maxMs, ms);
}

double FrameTimes::PercentileMs(double fraction) const {
    if (m_count == 0)
        return 0.0;
    // The rank of the frame asked for, counted from 1 (the upper middle for a median).
    const double f = std::clamp(fraction, 0.0, 1.0);
    // With 4 frames, a fraction of 0.5 gives floor(2) + 1 = rank 3. A fraction of 1 would give
    // rank 5, which the clamp brings back to 4.
    const int64_t rank = std::clamp<int64_t>(
        static_cast<int64_t>(std::floor(f * static_cast<double>(m_count))) + 1, 1, m_count);
    int64_t seen = 0;
    for (size_t b = 0; b < m_bins.size(); ++b) {
        seen += m_bins[b];
        // The edge of a bin can lie above every time in it. The minimum keeps a percentile from
        // exceeding the longest frame: a single frame of 1 ms reads as 1, not 1.004.
        if (seen >= rank)
            return std::min(UpperEdgeMs(b), m_maxMs);
    }
    return m_maxMs;
}

std::string BuildReport(const GameSession& session, const FrameTimes& times) {
    const host::Engine& engine = session.GetEngine();
    nlohmann::json j;
    j["frames"] = engine.GetTime().frameCount;
    j["level"] = OBGameplay::GameProgressManager::CurrentLevel();
    // Without a game manager the keys below are still written, with zeros, so a reader of the
    // report can count on them.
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
        // A popup that is closing can still be found among the objects, but no longer counts as
        // open.
        if (!popup->IsClosing())
            popups.push_back(popup->GetGameObject().GetName());
    }
    j["popups"] = popups;
    j["timeScale"] = engine.GetTime().timeScale;
    const host::Button* focused = OBUserInterface::MenuNavigation::Focused();
    std::string focus;  // "Parent/Button": the names alone repeat across a popup's rows
    if (focused) {
        // A button without a parent is reported by its own name alone.
        const host::Transform* parent = focused->GetTransform().Parent();
        focus = (parent ? parent->GetGameObject().GetName() + "/" : std::string()) +
                focused->GetGameObject().GetName();
    }
    j["focus"] = focus;
    // Unlike the game counters, these three keys are left out when there is no audio access.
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
        // The text's own alpha times that of the canvas groups: 0.5 under a group at 0.01 gives
        // 0.005, which is below the limit and counts as not shown.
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
    j["p95FrameMs"] = times.PercentileMs(0.95);
    j["p99FrameMs"] = times.PercentileMs(0.99);
    j["stateHash"] = StateHash(session);
    // The JSON library throws on strings that are not valid UTF-8, so object names and UI texts
    // have to be valid.
    return j.dump(2) + "\n";
}

bool WriteReport(const std::string& file, const std::string& json, std::string* error) {
    return host::WriteFileAtomically(file, json, {}, error);
}

}  // namespace gatehop
