#pragma once
// Colours a gate chunk for the level it belongs to: its floor pieces take the
// level palette's floor colour, its door pieces the door colour. The level is
// the one whose chunks are being created (the game flow's LevelLoading).
//
// The palette comes from the palette source the palette manager installs;
// without one the chunk keeps its authored colours.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"

namespace host {
class GameObject;
template <class T>
class TypeBuilder;
}  // namespace host

class GateColour : public host::Component {
public:
    struct Colours {
        host::Color floor;
        host::Color door;
    };
    // The floor and door colours of a level's palette; none leaves the colours alone.
    using PaletteSource = std::function<std::optional<Colours>(int32_t levelIndex)>;

    static void Reflect(host::TypeBuilder<GateColour>& type);
    static void SetPaletteSource(PaletteSource source) { s_paletteSource = std::move(source); }

    // Paints every floor piece `floor` and every door piece `door`.
    void ApplyColours(host::Color floor, host::Color door);
    // The level this chunk was coloured for.
    int32_t LevelIndex() const { return m_levelIndex; }

protected:
    void OnCreate() override;

private:
    std::vector<host::Ref<host::GameObject>> m_floors;
    std::vector<host::Ref<host::GameObject>> m_gates;
    int32_t m_levelIndex = 0;

    static inline PaletteSource s_paletteSource;
};
