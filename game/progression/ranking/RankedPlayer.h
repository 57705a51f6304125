#pragma once
// One player of the live ranking: a name, points, and whether it is the
// player on this device. It joins the ranking when created and leaves it
// when destroyed; changing its points re-sorts the ranking at the end of the
// frame. Scene objects carry it for the local player and the opponents.

#include <cstdint>
#include <string>

#include "host/core/Component.h"

namespace host {
template <class T>
class TypeBuilder;
}

namespace OBGameplay {

class RankedPlayer : public host::Component {
public:
    static void Reflect(host::TypeBuilder<RankedPlayer>& type);

    const std::string& Name() const { return m_name; }
    int32_t Points() const { return m_points; }
    bool IsLocalPlayer() const { return m_isLocalPlayer; }

    // Sets the name and the local flag, points to 0; the ranking is not marked.
    void Init(std::string name, bool isLocalPlayer);
    void ChangeName(std::string name) { m_name = std::move(name); }
    const std::string& GetName() const { return m_name; }
    // Both mark the ranking changed. Sums beyond the int range stay at its ends.
    void AddPoints(int32_t points);
    void SetPoints(int32_t points);
    // Points to 0; the ranking is not marked.
    void Reset() { m_points = 0; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    int32_t m_points = 0;
    std::string m_name;
    bool m_isLocalPlayer = false;
};

}  // namespace OBGameplay
