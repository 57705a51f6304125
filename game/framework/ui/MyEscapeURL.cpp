/*
 * Encodes text byte by byte, so a multi-byte UTF-8 character becomes several escapes; the mail
 * form is a second pass over the web form.
 */
#include "game/framework/ui/MyEscapeURL.h"

namespace OBUserInterface {

namespace {
bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~';
}
}  // namespace

std::string EscapeURL(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Unsigned, so that bytes from 0x80 up give table indexes 0 to 15: 0xC3 becomes "%C3".
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 0x0F];
        }
    }
    return out;
}

std::string MyEscapeURL(std::string_view url) {
    const std::string escaped = EscapeURL(url);
    std::string out;
    out.reserve(escaped.size());
    for (char ch : escaped) {
        // A plus here can only have been a space: "a+b c" arrives as "a%2Bb+c" and leaves as
        // "a%2Bb%20c".
        if (ch == '+') {
            out += "%20";
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace OBUserInterface
