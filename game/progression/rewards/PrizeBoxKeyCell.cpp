/*
 * Switches one key icon on and off and plays its animator states by name. The locked and unlocked
 * states are started and left to run, while the awarded state carries a completion step that plays
 * the sound and then hands control back to the caller. That step is reached either from the
 * animator or directly, so a caller can chain its next action on it.
 */
#include "game/progression/rewards/PrizeBoxKeyCell.h"

#include "game/framework/audio/AudioSoundList.h"
#include "game/framework/boot/Obran.h"
#include "game/framework/ui/UIAnimator.h"
#include "host/core/GameObject.h"
#include "host/data/Reflection.h"

namespace OBGameplay {

void PrizeBoxKeyCell::Reflect(host::TypeBuilder<PrizeBoxKeyCell>& type) {
    type.Field("m_anim", &PrizeBoxKeyCell::m_anim)
        .Method("UseKey", &PrizeBoxKeyCell::UseKey)
        .Method("ShowKey", &PrizeBoxKeyCell::ShowKey)
        .Method("PlayLockedAnim", &PrizeBoxKeyCell::PlayLockedAnim)
        .Method("PlayUnlockedAnim", &PrizeBoxKeyCell::PlayUnlockedAnim);
}

void PrizeBoxKeyCell::SetAnimator(OBCore::UIAnimator* anim) {
    m_anim = anim;
}

void PrizeBoxKeyCell::UseKey() {
    GetGameObject().SetActive(false);
}

void PrizeBoxKeyCell::ShowKey() {
    GetGameObject().SetActive(true);
}

void PrizeBoxKeyCell::PlayRewardedAnim(std::function<void()> callBack) {
    OBCore::UIAnimator* animator = m_anim.Get();
    // The animation can outlast the cell, so the completion step holds a checked reference instead
    // of a bare pointer. If the cell is gone the sound is dropped, but the callback still runs,
    // and a sequence waiting on it goes on.
    host::Ref<PrizeBoxKeyCell> self(this);
    auto finished = [self, callBack] {
        if (PrizeBoxKeyCell* cell = self.Get())
            cell->OnRewardedAnimFinished(callBack);
        else if (callBack)
            callBack();
    };
    // A callback that waits for a state that never plays would never run.
    if (!animator || !animator->PlayAnimation(ANIM_PRIZECHEST_KEYAWARDED, finished, 0, false, 0))
        finished();
}

void PrizeBoxKeyCell::OnRewardedAnimFinished(const std::function<void()>& callBack) {
    // Missing audio or a missing sound list only costs the sound; the callback below does not
    // depend on either.
    if (OBCore::AudioAccess* audio = OBCore::Umbrella::Instance().Audio()) {
        if (OBAudio::AudioSoundList* sounds = audio->AudioSoundList())
            Obran::PlayOneShotSFX(sounds->PrizeBoxKeyUnlocked, 1.0f, 2, 1.0f);
    }
    if (callBack)
        callBack();
}

void PrizeBoxKeyCell::PlayLockedAnim() {
    // No completion callback is passed, so the caller gets no sign of the end, nor of a missing
    // animator.
    if (OBCore::UIAnimator* animator = m_anim.Get())
        animator->PlayAnimation(ANIM_PRIZECHEST_KEYLOCKED, nullptr, 0, false, 0);
}

void PrizeBoxKeyCell::PlayUnlockedAnim() {
    if (OBCore::UIAnimator* animator = m_anim.Get())
        animator->PlayAnimation(ANIM_PRIZECHEST_KEYUNLOCKED, nullptr, 0, false, 0);
}

}  // namespace OBGameplay
