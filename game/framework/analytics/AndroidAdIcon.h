#pragma once
// Marks an advertisement icon of the UI. It has no behaviour at run time; it
// lets templates that carry the icon load.

#include "game/framework/boot/BaseBehaviour.h"

namespace OBGameplay {

class AndroidAdIcon : public OBCore::BaseBehaviour {};

}  // namespace OBGameplay
