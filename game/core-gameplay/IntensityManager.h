#pragma once
// The music intensity of a run, 0 to 4. Three looping music layers start
// together and keep playing in step; only their channel volumes change: the
// base layer alone at 0, the second layer coming in on the first touch, both
// extra layers rising over completed levels while the star field fades in,
// and back to the base layer alone on a restart. Every change is announced
// with IntensityChanged, which the intensity listeners follow.
//
// One lives in the game's systems for the whole process; it needs the audio
// service, which the boot registers before switching the systems on.

#include <cstdint>
#include <utility>

#include "game/core-gameplay/TouchArea.h"
#include "host/core/Component.h"
#include "host/core/Routine.h"
#include "host/data/Asset.h"

namespace host {
class Material;
template <class T>
class TypeBuilder;
}  // namespace host

class IntensityManager : public host::Component {
public:
    static constexpr int32_t MAX_INTENSITY = 4;
    // How long the star field takes to reach a new alpha.
    static constexpr float STAR_FADE_SECONDS = 2.0f;

    static void Reflect(host::TypeBuilder<IntensityManager>& type);

    int32_t IntensityLevel() const { return m_intensityLevel; }
    // Sets a level (0 to 4; others are logged and ignored): its channel
    // fades, its star change, then IntensityChanged.
    void SetIntensity(int32_t level);

    const host::AssetRef<host::Material>& StarsMaterial() const { return m_starsMaterial; }
    void SetStarsMaterial(host::AssetRef<host::Material> material) {
        m_starsMaterial = std::move(material);
    }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void OnInput(TouchArea::PressType press);
    void OnLevelComplete();
    void OnRestartedGame();

    void StartLayers();
    void SetStarsAlpha(float alpha);
    void FadeStarsTo(float alpha);
    host::Routine StarFade(float end);

    host::AssetRef<host::Material> m_starsMaterial;
    int32_t m_intensityLevel = 0;
    host::RoutineHandle m_starFade;
};
