#pragma once
// Fits a UI canvas to the device: stretches the canvas's rect over its
// parent and, on devices whose safe area starts above the bottom edge,
// keeps it inside the safe area at the bottom and/or the top. It also gives
// the canvas's background image its sprite (or hides it). Re-applied when
// the screen or its safe area changes.

#include "game/framework/boot/BaseBehaviour.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"
#include "host/data/Asset.h"

namespace host {
class Canvas;
class Image;
class RectTransform;
class Sprite;
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBCore {

class ObranCanvas : public BaseBehaviour {
public:
    static void Reflect(host::TypeBuilder<ObranCanvas>& type);

    // Stretches the rect and applies the safe-area offsets now.
    void Apply();
    host::RectTransform* Rect() const { return rect.Get(); }

    host::Ref<host::Canvas> m_canvas;
    host::Ref<host::Image> m_backgroundImage;
    host::AssetRef<host::Sprite> m_bgSprite;
    bool m_useTopSafeArea = false;
    bool m_useBottomSafeArea = false;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    host::Ref<host::RectTransform> rect;
    int m_appliedWidth = 0, m_appliedHeight = 0;
    host::Rect m_appliedSafeArea;
};

}  // namespace OBCore
