/*
 * Builds the result in one left-to-right pass, so braces inside the argument are never expanded.
 */
#include "game/progression/CompositeFormat.h"

namespace OBGameplay {

std::string FormatComposite(std::string_view format, std::string_view argument) {
    std::string out;
    out.reserve(format.size() + argument.size());
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // Doubled braces are tested first: with argument "7", "{{0}} {0:N0}" gives "{0} 7".
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c == '{' && i + 2 < format.size() && format[i + 1] == '0' &&
            (format[i + 2] == '}' || format[i + 2] == ':')) {
            const size_t close = format.find('}', i + 2);
            // Without a closing brace, the opening one falls through and is copied as plain text.
            if (close != std::string_view::npos) {
                out += argument;
                i = close;
                continue;
            }
        }
        out += c;
    }
    return out;
}

}  // namespace OBGameplay
