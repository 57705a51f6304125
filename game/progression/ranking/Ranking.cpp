#include "game/progression/ranking/Ranking.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

#include "game/progression/ranking/RankedPlayer.h"
#include "host/core/Check.h"

namespace OBGameplay {

namespace {

// Decodes UTF-8 into code points; a byte that starts no valid sequence stands for itself.
std::vector<uint32_t> CodePoints(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        const size_t len = b < 0x80         ? 1
                           : (b >> 5) == 6  ? 2
                           : (b >> 4) == 14 ? 3
                           : (b >> 3) == 30 ? 4
                                            : 0;
        bool valid = len > 0 && i + len <= s.size();
        uint32_t cp = len <= 1 ? b : b & (0x7Fu >> len);
        for (size_t k = 1; valid && k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            valid = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        if (!valid) {
            out.push_back(b);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

bool IsUpper(uint32_t cp) {
    return (cp >= 'A' && cp <= 'Z') || (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7);
}
bool IsLetter(uint32_t cp) {
    return (cp >= 'a' && cp <= 'z') || IsUpper(cp) || (cp >= 0xDF && cp <= 0x24F && cp != 0xF7);
}
uint32_t Folded(uint32_t cp) {
    return IsUpper(cp) ? cp + 0x20 : cp;
}

// Primary weight: symbols and spaces first, then digits, then Latin letters
// (case folded), then every other script by code point.
std::tuple<int, uint32_t> Primary(uint32_t cp) {
    if (cp >= '0' && cp <= '9')
        return {1, cp};
    if (IsLetter(cp))
        return {2, Folded(cp)};
    if (cp < 0x250)
        return {0, cp};
    return {3, cp};
}

int Sign(int v) {
    return (v > 0) - (v < 0);
}

}  // namespace

std::vector<RankedPlayer*>& Ranking::List() {
    static std::vector<RankedPlayer*> s_ranking;
    return s_ranking;
}

void Ranking::RegisterElement(RankedPlayer* player) {
    HOST_CHECK(player != nullptr, "RegisterElement needs a player");
    std::vector<RankedPlayer*>& list = List();
    if (std::find(list.begin(), list.end(), player) == list.end())
        list.push_back(player);
    ScoreChanged();
}

void Ranking::DeregisterElement(RankedPlayer* player) {
    std::vector<RankedPlayer*>& list = List();
    list.erase(std::remove(list.begin(), list.end(), player), list.end());
}

void Ranking::Clear() {
    List().clear();
}

void Ranking::ScoreChanged() {
    if (Ranking* ranking = Instance())
        ranking->m_scoreChanged = true;
}

int Ranking::Compare(const RankedPlayer& x, const RankedPlayer& y) {
    if (x.Points() != y.Points())
        return y.Points() > x.Points() ? 1 : -1;
    if (&x == &y)
        return 0;
    // Only one local player decides alone; two local players fall back to
    // their names, so the order stays consistent whichever comes first.
    if (x.IsLocalPlayer() != y.IsLocalPlayer())
        return x.IsLocalPlayer() ? -1 : 1;
    return CompareNames(y.Name(), x.Name());
}

int Ranking::CompareNames(std::string_view a, std::string_view b) {
    const std::vector<uint32_t> ca = CodePoints(a);
    const std::vector<uint32_t> cb = CodePoints(b);
    const size_t n = std::min(ca.size(), cb.size());
    for (size_t i = 0; i < n; ++i) {
        const auto pa = Primary(ca[i]);
        const auto pb = Primary(cb[i]);
        if (pa != pb)
            return pa < pb ? -1 : 1;
    }
    if (ca.size() != cb.size())
        return ca.size() < cb.size() ? -1 : 1;
    for (size_t i = 0; i < n; ++i) {
        if (ca[i] != cb[i])
            return IsUpper(ca[i]) ? 1 : -1;  // the same letter: lower case first
    }
    return Sign(a.compare(b));
}

void Ranking::OnLateUpdate() {
    if (!m_scoreChanged)
        return;
    // Cleared first: a listener that changes points again gets its own sort
    // at the end of the next frame instead of being forgotten.
    m_scoreChanged = false;
    Sort();
    SendRankingChangedEvent();
}

void Ranking::Sort() {
    std::vector<RankedPlayer*>& list = List();
    std::sort(list.begin(), list.end(),
              [](const RankedPlayer* x, const RankedPlayer* y) { return Compare(*x, *y) < 0; });
}

}  // namespace OBGameplay
