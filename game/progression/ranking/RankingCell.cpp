/*
 * Fills one ranking row from a player and a zero-based position. Init writes the texts first, then
 * applies the optional colours and the font size, and can be called again to show another player
 * in the same cell. Each element is looked up on its own, so a missing one leaves the rest of the
 * row working and, except for the points text, is reported through ReportMissing.
 */
#include "game/progression/ranking/RankingCell.h"

#include <algorithm>
#include <cstdint>

#include "game/core-gameplay/ObjectPath.h"
#include "game/progression/CompositeFormat.h"
#include "game/progression/ranking/RankedPlayer.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/data/Reflection.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

namespace OBGameplay {

void RankingCell::Reflect(host::TypeBuilder<RankingCell>& type) {
    // The strings are the names the settings are bound by, so they have to stay in step with the
    // data that uses them. The m_reported flags are left out because they are bookkeeping of the
    // running cell.
    type.Field("m_pointsFormat", &RankingCell::m_pointsFormat)
        .Field("m_background", &RankingCell::m_background)
        .Field("m_icon", &RankingCell::m_icon)
        .Field("m_nameText", &RankingCell::m_nameText)
        .Field("m_pointsText", &RankingCell::m_pointsText)
        .Field("m_positionText", &RankingCell::m_positionText)
        .Field("m_fontSizeChangePerPosition", &RankingCell::m_fontSizeChangePerPosition)
        .Field("m_colorLocalPlayerDifferent", &RankingCell::m_colorLocalPlayerDifferent)
        .Field("m_otherBackgroundColor", &RankingCell::m_otherBackgroundColor)
        .Field("m_playeBackgroundrColor", &RankingCell::m_playeBackgroundrColor)
        .Field("m_otherTextColor", &RankingCell::m_otherTextColor)
        .Field("m_playerTextColor", &RankingCell::m_playerTextColor)
        .Field("m_colorWinningPositions", &RankingCell::m_colorWinningPositions)
        .Field("m_firstColor", &RankingCell::m_firstColor)
        .Field("m_secondColor", &RankingCell::m_secondColor)
        .Field("m_thirdColor", &RankingCell::m_thirdColor)
        .Field("m_normalColor", &RankingCell::m_normalColor);
}

void RankingCell::SetParts(const Parts& parts) {
    m_background = parts.background;
    m_icon = parts.icon;
    m_nameText = parts.nameText;
    m_pointsText = parts.pointsText;
    m_positionText = parts.positionText;
}

std::string RankingCell::FormatPoints(const std::string& format, int32_t points) {
    return FormatComposite(format, std::to_string(points));
}

// `reported` refers to the caller's own flag for that element, which lets this const method set it
// and keeps one missing element from silencing another.
void RankingCell::ReportMissing(const char* field, bool& reported) const {
    if (reported)
        return;
    reported = true;
    host::Log::Error("RankingCell of " + QuotedObjectPath(GetGameObject()) + ": field \"" + field +
                         "\" has no element; that part of the cell is not shown",
                     this);
}

void RankingCell::Init(const RankedPlayer& player, int32_t position) {
    const bool local = player.IsLocalPlayer();
    // Looked up once and reused for the colour and size below, so a missing name text is reported
    // only here.
    host::Text* name = m_nameText.Get();
    if (name) {
        name->SetText(player.Name());
    } else {
        ReportMissing("m_nameText", m_reportedName);
    }
    // A cell may have no points text, so its absence is not an error.
    if (host::Text* points = m_pointsText.Get())
        points->SetText(FormatPoints(m_pointsFormat, player.Points()));
    // When this is off the colours are left untouched, and a missing background goes unreported
    // because nothing needs it.
    if (m_colorLocalPlayerDifferent) {
        if (host::Image* background = m_background.Get()) {
            background->SetColor(local ? m_playeBackgroundrColor : m_otherBackgroundColor);
        } else {
            ReportMissing("m_background", m_reportedBackground);
        }
        if (name)
            name->SetColor(local ? m_playerTextColor : m_otherTextColor);
    }
    if (host::Text* positionText = m_positionText.Get()) {
        // Widened before adding 1, so even the largest int32_t position gives a correct number;
        // position 0 shows as "1".
        positionText->SetText(std::to_string(int64_t{position} + 1));
    } else {
        ReportMissing("m_positionText", m_reportedPosition);
    }
    if (name) {
        // Lower places get smaller names when the step is positive: font size 40, step 2 and
        // position 3 give 40 - 6 = 34. The 64-bit product cannot overflow, and the clamp makes the
        // narrowing to int well defined.
        const int64_t size =
            int64_t{name->FontSize()} - int64_t{position} * m_fontSizeChangePerPosition;
        name->SetMaxSize(static_cast<int>(std::clamp<int64_t>(size, INT32_MIN, INT32_MAX)));
    }
    if (m_colorWinningPositions) {
        if (host::Image* icon = m_icon.Get()) {
            // Positions 0, 1 and 2 have their own colours; 3 and beyond take the normal one.
            icon->SetColor(position == 0   ? m_firstColor
                           : position == 1 ? m_secondColor
                           : position == 2 ? m_thirdColor
                                           : m_normalColor);
        } else {
            ReportMissing("m_icon", m_reportedIcon);
        }
    }
}

}  // namespace OBGameplay
