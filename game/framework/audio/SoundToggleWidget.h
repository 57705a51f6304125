#pragma once
// The combined music-and-sound switch of the settings: one press turns both
// off (or both on), following the music switch. It shows `m_on` while music
// is on and `m_off` otherwise. A button's click event calls OnPress.

#include "game/framework/boot/BaseBehaviour.h"
#include "host/core/Ref.h"

namespace host {
class GameObject;
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBGameplay {

class SoundToggleWidget : public OBCore::BaseBehaviour {
public:
    static void Reflect(host::TypeBuilder<SoundToggleWidget>& type);

    // Sets music and effects to the opposite of the music switch.
    void OnPress();
    // The two visuals, for widgets built in code (scenes set the fields).
    void SetVisuals(host::GameObject* on, host::GameObject* off) {
        m_on = on;
        m_off = off;
    }

protected:
    void OnStart() override;

private:
    void UpdateVisuals();

    host::Ref<host::GameObject> m_on;
    host::Ref<host::GameObject> m_off;
};

}  // namespace OBGameplay
