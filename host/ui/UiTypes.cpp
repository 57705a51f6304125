/*
 * Makes the UI types known to the reflection, each under a fixed string name. The enums come
 * first, then the records and assets, then the components, so that a type held as a field, such as
 * TextAnchor or RectPadding in VerticalLayoutGroup, is registered ahead of its holder. The
 * function keeps no state of its own and hands everything to the Register templates.
 */
#include "host/ui/UiTypes.h"

#include "host/data/Reflection.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Font.h"
#include "host/ui/Graphic.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Selectable.h"
#include "host/ui/Sprite.h"
#include "host/ui/Text.h"
#include "host/ui/VerticalLayoutGroup.h"

namespace host {

void RegisterUiTypes() {
    // In these enum lists each name is written beside its value, so a new enumerator needs a pair
    // of its own here; the compiler does not report one that is left out.
    RegisterEnum<CanvasRenderMode>("CanvasRenderMode",
                                   {{"ScreenSpaceOverlay", CanvasRenderMode::ScreenSpaceOverlay}});
    RegisterEnum<CanvasScaleMode>("CanvasScaleMode",
                                  {{"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
                                   {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize}});
    RegisterEnum<ImageType>("ImageType",
                            {{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}});
    RegisterEnum<FillMethod>("FillMethod", {{"Horizontal", FillMethod::Horizontal},
                                            {"Vertical", FillMethod::Vertical},
                                            {"Radial360", FillMethod::Radial360}});
    RegisterEnum<FillOrigin>("FillOrigin", {{"Left", FillOrigin::Left},
                                            {"Right", FillOrigin::Right},
                                            {"Bottom", FillOrigin::Bottom},
                                            {"Top", FillOrigin::Top}});
    RegisterEnum<FontStyle>("FontStyle", {{"Normal", FontStyle::Normal},
                                          {"Bold", FontStyle::Bold},
                                          {"Italic", FontStyle::Italic},
                                          {"BoldAndItalic", FontStyle::BoldAndItalic}});
    // The two wrap modes are separate C++ types that both have an Overflow, so each needs its own
    // registration and its own list.
    RegisterEnum<HorizontalWrapMode>(
        "HorizontalWrapMode",
        {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}});
    RegisterEnum<VerticalWrapMode>("VerticalWrapMode", {{"Truncate", VerticalWrapMode::Truncate},
                                                        {"Overflow", VerticalWrapMode::Overflow}});
    // VerticalLayoutGroup uses this enum for its child alignment as well as the text layout. Both
    // derive column and row from the numeric value by % 3 and / 3, so the enumerators must keep
    // their order in the header, whatever the order of this list.
    RegisterEnum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                            {"UpperCenter", TextAnchor::UpperCenter},
                                            {"UpperRight", TextAnchor::UpperRight},
                                            {"MiddleLeft", TextAnchor::MiddleLeft},
                                            {"MiddleCenter", TextAnchor::MiddleCenter},
                                            {"MiddleRight", TextAnchor::MiddleRight},
                                            {"LowerLeft", TextAnchor::LowerLeft},
                                            {"LowerCenter", TextAnchor::LowerCenter},
                                            {"LowerRight", TextAnchor::LowerRight}});

    // Records are plain structs held by value inside other types: RectPadding has no Component
    // base and reaches the reflection as the m_padding field of VerticalLayoutGroup.
    RegisterRecord<ColorBlock>("ColorBlock");
    RegisterRecord<RectPadding>("RectPadding");
    RegisterAsset<Sprite>("Sprite");
    RegisterAsset<Font>("Font");

    // The name is given apart from the template argument, so renaming a class in C++ leaves its
    // registered name as it was until the string is changed too.
    RegisterComponent<RectTransform>("RectTransform");
    RegisterComponent<Canvas>("Canvas");
    RegisterComponent<CanvasScaler>("CanvasScaler");
    RegisterComponent<CanvasGroup>("CanvasGroup");
    RegisterComponent<Graphic>("Graphic");
    RegisterComponent<Image>("Image");
    RegisterComponent<Text>("Text");
    RegisterComponent<Selectable>("Selectable");
    RegisterComponent<Button>("Button");
    RegisterComponent<VerticalLayoutGroup>("VerticalLayoutGroup");
    RegisterComponent<EventSystem>("EventSystem");
}

}  // namespace host
