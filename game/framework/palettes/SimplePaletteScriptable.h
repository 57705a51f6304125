#pragma once
// Base of the palette assets that dress levels: a set of colours and
// materials made as an asset file. Games derive their own palette type with
// the fields their backdrop and pieces read; the palette manager hands
// palettes out by level.

#include "host/data/Asset.h"

namespace host {
template <class T>
class TypeBuilder;
}

namespace OBGameplay {

class SimplePaletteScriptable : public host::Asset {
public:
    static void Reflect(host::TypeBuilder<SimplePaletteScriptable>& type);
};

}  // namespace OBGameplay
