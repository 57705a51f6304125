#pragma once
// Colours a gate chunk for the level it belongs to: its floor pieces take the
// level palette's floor colour, its door pieces the door colour. The level is
// the one whose chunks are being created (the game flow's LevelLoading).
//
// The palette comes from the palette source the palette manager installs;
// without one the chunk keeps its authored materials.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"
#include "host/render/Material.h"

namespace host {
class GameObject;
template <class T>
class TypeBuilder;
}  // namespace host

class GateColour : public host::Component {
public:
    struct Colours {
        host::MaterialPtr floor;
        host::MaterialPtr door;
    };
    // The floor and door materials of a level's palette; none leaves the pieces alone.
    using PaletteSource = std::function<std::optional<Colours>(int32_t levelIndex)>;

    static void Reflect(host::TypeBuilder<GateColour>& type);
    static void SetPaletteSource(PaletteSource source) { s_paletteSource = std::move(source); }

    // Gives every floor piece `floor` and every door piece `door`.
    void ApplyColours(const host::MaterialPtr& floor, const host::MaterialPtr& door);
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
