/*
 * Switches its own object on or off each time the music intensity changes, by comparing the new
 * level with a threshold.
 */
#include "game/core-gameplay/ItensityListener.h"

#include "game/core-gameplay/GameplayEvents.h"
#include "host/core/GameObject.h"
#include "host/data/Reflection.h"

void ItensityListener::Reflect(host::TypeBuilder<ItensityListener>& type) {
    type.Field("m_intensities", &ItensityListener::m_intensities);
}

void ItensityListener::OnCreate() {
    GameplayEvents::IntensityChanged.Subscribe(this, &ItensityListener::OnIntensityChanged);
}

void ItensityListener::OnDestroy() {
    GameplayEvents::IntensityChanged.Unsubscribe(this, &ItensityListener::OnIntensityChanged);
}

void ItensityListener::OnIntensityChanged(int32_t intensity) {
    // With a threshold of 2, levels 0 and 1 hide the object and 2 and up show it.
    GetGameObject().SetActive(intensity >= m_intensities);
}
