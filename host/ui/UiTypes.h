#pragma once
// Registers the UI types with the reflection: canvas, scaler, rect
// transforms, graphics, images, texts, fonts, sprites, buttons, layout,
// canvas groups and the event system. Called from RegisterHostTypes; safe to
// call again.

namespace host {

void RegisterUiTypes();

}  // namespace host
