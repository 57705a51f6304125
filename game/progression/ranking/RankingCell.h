#pragma once
// One row of a ranking list: the player's position, name and points, with
// the local player's row and the first three positions coloured as the
// author chose. The ranking widgets fill their cells with Init.

#include <cstdint>
#include <string>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"

namespace host {
class Image;
class Text;
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBGameplay {

class RankedPlayer;

class RankingCell : public host::Component {
public:
    // The engine's standard colours the cell starts with.
    static constexpr host::Color GREY{0.5f, 0.5f, 0.5f, 1};
    static constexpr host::Color YELLOW{1, 0.92156863f, 0.015686275f, 1};
    static constexpr host::Color MAGENTA{1, 0, 1, 1};

    // The elements of a cell, as its template names them.
    struct Parts {
        host::Ref<host::Image> background;
        host::Ref<host::Image> icon;
        host::Ref<host::Text> nameText;
        host::Ref<host::Text> pointsText;  // may be none
        host::Ref<host::Text> positionText;
    };

    static void Reflect(host::TypeBuilder<RankingCell>& type);

    // Shows `player` at `position` (counted from 0).
    void Init(const RankedPlayer& player, int32_t position);

    // ---- settings normally made in the editor
    void SetParts(const Parts& parts);
    void SetPointsFormat(std::string format) { m_pointsFormat = std::move(format); }
    void SetFontSizeChangePerPosition(int32_t step) { m_fontSizeChangePerPosition = step; }
    void SetColorLocalPlayerDifferent(bool on) { m_colorLocalPlayerDifferent = on; }
    void SetColorWinningPositions(bool on) { m_colorWinningPositions = on; }

    // The points text for `points`: every "{0}" (or "{0:...}") of `format`
    // replaced by the decimal number, "{{" and "}}" read as braces.
    static std::string FormatPoints(const std::string& format, int32_t points);

private:
    // Logs, once per cell, that a needed element is missing.
    void ReportMissing(const char* field, bool& reported) const;

    std::string m_pointsFormat = "{0}pts";
    host::Ref<host::Image> m_background;
    host::Ref<host::Image> m_icon;
    host::Ref<host::Text> m_nameText;
    host::Ref<host::Text> m_pointsText;
    host::Ref<host::Text> m_positionText;
    int32_t m_fontSizeChangePerPosition = 0;
    bool m_colorLocalPlayerDifferent = false;
    host::Color m_otherBackgroundColor = host::Color::Black();
    host::Color m_playeBackgroundrColor = GREY;
    host::Color m_otherTextColor = host::Color::Black();
    host::Color m_playerTextColor = GREY;
    bool m_colorWinningPositions = true;
    host::Color m_firstColor = YELLOW;
    host::Color m_secondColor = GREY;
    host::Color m_thirdColor = MAGENTA;
    host::Color m_normalColor = host::Color::Black();

    bool m_reportedName = false, m_reportedPosition = false, m_reportedBackground = false,
         m_reportedIcon = false;
};

}  // namespace OBGameplay
