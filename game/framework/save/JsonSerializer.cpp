#include "game/framework/save/JsonSerializer.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace OBCore {

namespace {

using Token = int;

// Stands in for input without a valid code point: broken UTF-8 when writing, half a surrogate pair
// when reading.
constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

// ---- writer

void AppendUnitEscape(std::string& out, std::uint32_t unit) {
    static constexpr char kHex[] = "0123456789abcdef";
    const char escape[6] = {'\\',
                            'u',
                            kHex[(unit >> 12) & 0xF],
                            kHex[(unit >> 8) & 0xF],
                            kHex[(unit >> 4) & 0xF],
                            kHex[unit & 0xF]};
    out.append(escape, sizeof escape);
}

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Decodes the UTF-8 sequence at `text[i]`: returns its code point and sets `length`. An
// invalid sequence gives U+FFFD and the length of its longest valid-looking start (at least
// one byte), so the rest of the text still decodes.
std::uint32_t DecodeUtf8(std::string_view text, std::size_t i, std::size_t& length) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char lead = byte(0);
    std::size_t needed = 0;
    std::uint32_t cp = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so they go to the last branch, as do
    // continuation bytes without a lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;  // no overlong forms
        if (lead == 0xED)
            high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        cp = lead & 0x07;
        // A second byte below 0x90 would encode a code point under 0x10000, which has a shorter
        // form.
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;  // nothing above U+10FFFF
    } else {
        length = 1;
        return kReplacementCharacter;
    }
    for (std::size_t k = 1; k <= needed; ++k) {
        // The size test comes first, so a sequence cut off by the end of the text is not read past
        // it. Only the second byte can have a narrowed range.
        const bool inRange = i + k < text.size() &&
                             (k == 1 ? byte(k) >= low && byte(k) <= high : IsContinuation(byte(k)));
        if (!inRange) {
            // The k bytes before the bad one are replaced together, and the bad one is decoded
            // afresh: E2 82 41 gives U+FFFD with length 2, then a plain A.
            length = k;
            return kReplacementCharacter;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (byte(k) & 0x3F);
    }
    length = needed + 1;
    return cp;
}

// Appends text in quotation marks. At the top of each pass i is at the start of a character or of
// a broken sequence; the pass handles a plain run, one escape or one UTF-8 sequence and moves i
// past it.
void WriteString(std::string_view text, std::string& out) {
    out.push_back('"');
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 32 && c <= 126 && c != '"' && c != '\\') {
            // Copy the run of plain characters in one go.
            std::size_t end = i + 1;
            while (end < text.size()) {
                const unsigned char d = static_cast<unsigned char>(text[end]);
                if (d < 32 || d > 126 || d == '"' || d == '\\')
                    break;
                ++end;
            }
            out.append(text.substr(i, end - i));
            i = end;
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x80) {
                    AppendUnitEscape(out, c);
                } else {
                    std::size_t length = 0;
                    const std::uint32_t cp = DecodeUtf8(text, i, length);
                    if (cp >= 0x10000) {
                        // Written as its UTF-16 surrogate pair.
                        AppendUnitEscape(out, 0xD800 + ((cp - 0x10000) >> 10));
                        AppendUnitEscape(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
                    } else {
                        AppendUnitEscape(out, cp);
                    }
                    i += length;
                    // i is already past the whole sequence, so the step at the end of the loop
                    // must not run.
                    continue;
                }
        }
        ++i;
    }
    out.push_back('"');
}

// A number as a 64-bit float in general format with at most 15 significant digits, the
// exponent (when there is one) as "E+XX" / "E-XX". Locale-independent.
bool WriteNumber(double value, std::string& out) {
    // JSON has no text for NaN or infinity, so one such value makes the whole encoding fail.
    if (!std::isfinite(value))
        return false;
    // Long enough for the widest results, such as -1.23456789012345e-308 with 22 characters.
    char buf[32];
    // With precision 15, 10^14 is still written out in full, 10^15 becomes 1e+15, and 0.00001
    // becomes 1e-05.
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    for (char* p = buf; p != result.ptr; ++p) {
        if (*p == 'e')
            *p = 'E';
    }
    out.append(buf, result.ptr);
    return true;
}

// Appends to a string that the caller owns and must keep alive. After a false result the string
// still holds the text written so far, which JsonEncode discards.
class Writer {
public:
    explicit Writer(std::string& out) : m_out(out) {}

    // Starts at depth 1, the depth a table also gets when it comes wrapped in a JsonValue at depth
    // 0, so both forms meet the same limit.
    bool Value(const Hashtable& table) { return Object(table, 1); }

    // depth is the number of containers around the value; a scalar ignores it, and a nested list
    // or table is one deeper.
    bool Value(const JsonValue& value, int depth) {
        const JsonValue::Storage& v = value.Get();
        if (std::holds_alternative<std::monostate>(v)) {
            m_out += "null";
        } else if (const bool* b = std::get_if<bool>(&v)) {
            m_out += *b ? "true" : "false";
        } else if (const auto* i = std::get_if<std::int32_t>(&v)) {
            return WriteNumber(*i, m_out);
        } else if (const auto* l = std::get_if<std::int64_t>(&v)) {
            // Digits past the fifteenth are rounded away: 1234567890123456789 is written as
            // 1.23456789012346E+18, which the reader takes as a float. Integers of up to 15 digits
            // stay exact.
            return WriteNumber(static_cast<double>(*l), m_out);
        } else if (const float* f = std::get_if<float>(&v)) {
            // Widening shows the float's true value, so 0.1f is written as 0.100000001490116.
            // Those digits are enough to read the same float back.
            return WriteNumber(*f, m_out);
        } else if (const double* d = std::get_if<double>(&v)) {
            return WriteNumber(*d, m_out);
        } else if (const auto* s = std::get_if<std::string>(&v)) {
            WriteString(*s, m_out);
        } else if (const auto* list = std::get_if<ArrayList>(&v)) {
            return Array(*list, depth + 1);
        } else {
            // Relies on Hashtable being the one type left. A type added to Storage needs its own
            // branch above, because std::get throws on a mismatch.
            return Object(std::get<Hashtable>(v), depth + 1);
        }
        return true;
    }

private:
    bool Array(const ArrayList& list, int depth) {
        // Bounds the recursion, and with it the stack, before anything is written for this level.
        if (depth > JsonSerializer::MAX_DEPTH)
            return false;
        m_out.push_back('[');
        bool first = true;
        for (const JsonValue& element : list) {
            if (!first)
                m_out += ", ";
            first = false;
            if (!Value(element, depth))
                return false;
        }
        m_out.push_back(']');
        return true;
    }

    bool Object(const Hashtable& table, int depth) {
        if (depth > JsonSerializer::MAX_DEPTH)
            return false;
        m_out.push_back('{');
        bool first = true;
        for (const auto& [key, value] : table) {
            if (!first)
                m_out += ", ";
            first = false;
            WriteString(key, m_out);
            m_out.push_back(':');
            // Passes this table's own depth, since Value adds the one for a nested container: in
            // {"a":[1]} the table is at 1 and the list at 2.
            if (!Value(value, depth))
                return false;
        }
        m_out.push_back('}');
        return true;
    }

    std::string& m_out;
};

// ---- reader

void AppendUtf8(std::string& out, std::uint32_t cp) {
    // Expects a code point that is not a surrogate; ParseUnicodeEscape has replaced those. For
    // 0x20AC the three-byte branch gives E2, 82 and AC.
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Deliberately loose: it only finds where a run ends. A run such as 1-2 is taken whole and then
// refused by the conversion.
bool IsNumberCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

template <class Int>
bool ParseWholeInteger(std::string_view text, Int& value) {
    // from_chars stops at the first character it can't use, so the end pointer must be compared to
    // refuse a partly read run. A value outside the range of Int fails through ec.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// A 32-bit float from the whole of `text`. Values too small for a float read as zero;
// values too large for one are refused (there is no JSON text for infinity to come back to).
bool ParseWholeFloat(std::string_view text, float& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (result.ptr != end)
        return false;
    if (result.ec == std::errc())
        return true;
    if (result.ec != std::errc::result_out_of_range)
        return false;
    // from_chars reports overflow and underflow with the same error, so the text is read again as
    // a double to tell them apart.
    double wide = 0;
    const auto again = std::from_chars(text.data(), end, wide);
    const bool negative = text.front() == '-';
    if (again.ec == std::errc()) {
        // 1e39 is refused here, while 1e-50 passes and narrows to zero.
        if (std::fabs(wide) >= std::numeric_limits<float>::max())
            return false;
        value = static_cast<float>(wide);
        return true;
    }
    // Out of range even for a double: an underflow when the exponent is negative.
    const std::size_t e = text.find_first_of("eE");
    // 1e-400 goes on to become zero; 1e400 and 1e+400 are refused, and so is an out-of-range run
    // with no exponent.
    if (e == std::string_view::npos || e + 1 >= text.size() || text[e + 1] != '-')
        return false;
    value = negative ? -0.0f : 0.0f;
    return true;
}

// Views the text without copying it, so the text must outlive the reader. m_pos only moves
// forward, apart from the step back in NextToken and the restore in LookAhead. A failed parse
// leaves it where it stopped, so a reader serves one document.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    bool Document(JsonValue& out) {
        if (!ParseValue(out, 0))
            return false;
        // Whitespace may follow the value but nothing else, so "1 2" is refused.
        EatWhitespace();
        return m_pos == m_text.size();
    }

private:
    void EatWhitespace() {
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                break;
            ++m_pos;
        }
    }

    // Needs m_pos to be no greater than the text's size, since substr throws beyond it.
    bool Follows(std::string_view word) const { return m_text.substr(m_pos).starts_with(word); }

    // Reads the next token; strings and numbers are only recognised (their first character
    // is consumed), ParseString and ParseNumber read them.
    Token NextToken() {
        EatWhitespace();
        if (m_pos >= m_text.size())
            return JsonSerializer::TOKEN_NONE;
        const char c = m_text[m_pos++];
        switch (c) {
            case '{':
                return JsonSerializer::TOKEN_CURLY_OPEN;
            case '}':
                return JsonSerializer::TOKEN_CURLY_CLOSE;
            case '[':
                return JsonSerializer::TOKEN_SQUARED_OPEN;
            case ']':
                return JsonSerializer::TOKEN_SQUARED_CLOSE;
            case ',':
                return JsonSerializer::TOKEN_COMMA;
            case '"':
                return JsonSerializer::TOKEN_STRING;
            case ':':
                return JsonSerializer::TOKEN_COLON;
            case '-':
            case '0':
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7':
            case '8':
            case '9':
                return JsonSerializer::TOKEN_NUMBER;
            default:
                break;
        }
        // Steps back so that the words are compared from their first letter.
        --m_pos;
        // Only the start is compared. In "falsey" the y is left over, and whoever reads on refuses
        // it, since a comma, a closing bracket or the end must follow.
        if (Follows("false")) {
            m_pos += 5;
            return JsonSerializer::TOKEN_FALSE;
        }
        if (Follows("true")) {
            m_pos += 4;
            return JsonSerializer::TOKEN_TRUE;
        }
        if (Follows("null")) {
            m_pos += 4;
            return JsonSerializer::TOKEN_NULL;
        }
        // Means an unknown character as well as the end of the text; callers treat both as a
        // failure.
        return JsonSerializer::TOKEN_NONE;
    }

    Token LookAhead() {
        const std::size_t saved = m_pos;
        const Token token = NextToken();
        m_pos = saved;
        return token;
    }

    bool ParseValue(JsonValue& out, int depth) {
        // Nothing is consumed yet. The string, number and container functions start again from the
        // token's first character, and the three words are consumed by the NextToken call in their
        // branch.
        switch (LookAhead()) {
            case JsonSerializer::TOKEN_STRING: {
                std::string text;
                if (!ParseString(text))
                    return false;
                out = std::move(text);
                return true;
            }
            case JsonSerializer::TOKEN_NUMBER:
                return ParseNumber(out);
            case JsonSerializer::TOKEN_CURLY_OPEN:
                return ParseObject(out, depth + 1);
            case JsonSerializer::TOKEN_SQUARED_OPEN:
                return ParseArray(out, depth + 1);
            case JsonSerializer::TOKEN_TRUE:
                NextToken();
                out = true;
                return true;
            case JsonSerializer::TOKEN_FALSE:
                NextToken();
                out = false;
                return true;
            case JsonSerializer::TOKEN_NULL:
                NextToken();
                out = JsonValue();
                return true;
            default:
                return false;
        }
    }

    bool ParseObject(JsonValue& out, int depth) {
        // Tested before the recursion goes deeper, so a long run of opening brackets fails instead
        // of exhausting the stack.
        if (depth > JsonSerializer::MAX_DEPTH)
            return false;
        NextToken();  // {
        Hashtable table;
        // The empty object is handled before the loop, because inside it a name is required. That
        // also refuses a comma before the closing brace.
        if (LookAhead() == JsonSerializer::TOKEN_CURLY_CLOSE) {
            NextToken();
            out = std::move(table);
            return true;
        }
        for (;;) {
            std::string name;
            if (LookAhead() != JsonSerializer::TOKEN_STRING || !ParseString(name))
                return false;
            if (NextToken() != JsonSerializer::TOKEN_COLON)
                return false;
            JsonValue value;
            if (!ParseValue(value, depth))
                return false;
            table.Set(std::move(name), std::move(value));
            const Token token = NextToken();
            if (token == JsonSerializer::TOKEN_CURLY_CLOSE)
                break;
            if (token != JsonSerializer::TOKEN_COMMA)
                return false;
        }
        // Assigned only once the closing brace is read, so a failed object leaves out unchanged.
        out = std::move(table);
        return true;
    }

    bool ParseArray(JsonValue& out, int depth) {
        if (depth > JsonSerializer::MAX_DEPTH)
            return false;
        NextToken();  // [
        ArrayList list;
        if (LookAhead() == JsonSerializer::TOKEN_SQUARED_CLOSE) {
            NextToken();
            out = std::move(list);
            return true;
        }
        for (;;) {
            JsonValue value;
            // A closing bracket is not a value, so [1,] fails here; the empty list was dealt with
            // above.
            if (!ParseValue(value, depth))
                return false;
            list.push_back(std::move(value));
            const Token token = NextToken();
            if (token == JsonSerializer::TOKEN_SQUARED_CLOSE)
                break;
            if (token != JsonSerializer::TOKEN_COMMA)
                return false;
        }
        out = std::move(list);
        return true;
    }

    bool ReadHex4(std::size_t at, std::uint32_t& unit) const {
        // Fewer than four characters left is a failure, which also keeps the loop inside the text.
        if (at + 4 > m_text.size())
            return false;
        unit = 0;
        for (std::size_t k = at; k < at + 4; ++k) {
            const char c = m_text[k];
            std::uint32_t digit;
            if (c >= '0' && c <= '9')
                digit = static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = static_cast<std::uint32_t>(c - 'A' + 10);
            else
                return false;
            // Shifts in one digit at a time: 20ac goes 0x2, 0x20, 0x20a, 0x20ac.
            unit = (unit << 4) | digit;
        }
        return true;
    }

    // After "\u": four hex digits, and for a high surrogate the "\uXXXX" of its low half.
    // A surrogate without its other half becomes U+FFFD (UTF-8 cannot hold it).
    bool ParseUnicodeEscape(std::string& out) {
        std::uint32_t unit = 0;
        if (!ReadHex4(m_pos, unit))
            return false;
        m_pos += 4;
        std::uint32_t cp = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            std::uint32_t low = 0;
            if (Follows("\\u") && ReadHex4(m_pos + 2, low) && low >= 0xDC00 && low <= 0xDFFF) {
                m_pos += 6;
                cp = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            } else {
                cp = kReplacementCharacter;
            }
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            cp = kReplacementCharacter;
        }
        AppendUtf8(out, cp);
        return true;
    }

    // Appends to out without clearing it, so callers pass an empty string. Returns true with m_pos
    // just after the closing quotation mark.
    bool ParseString(std::string& out) {
        EatWhitespace();
        ++m_pos;  // the opening quotation mark, seen by LookAhead
        while (m_pos < m_text.size()) {
            // Jumps to the next quotation mark or backslash. The bytes between are copied
            // unchanged, so UTF-8 and raw line breaks pass through. If neither is found, the
            // string has no end.
            const std::size_t special = m_text.find_first_of("\"\\", m_pos);
            if (special == std::string_view::npos)
                return false;
            out.append(m_text.substr(m_pos, special - m_pos));
            m_pos = special + 1;
            if (m_text[special] == '"')
                return true;
            // The text ends right after a backslash.
            if (m_pos >= m_text.size())
                return false;
            const char c = m_text[m_pos++];
            switch (c) {
                case '"':
                case '\\':
                case '/':
                    out.push_back(c);
                    break;
                case 'b':
                    out.push_back('\b');
                    break;
                case 'f':
                    out.push_back('\f');
                    break;
                case 'n':
                    out.push_back('\n');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                case 'u':
                    if (!ParseUnicodeEscape(out))
                        return false;
                    break;
                default:
                    return false;
            }
        }
        return false;
    }

    bool ParseNumber(JsonValue& out) {
        EatWhitespace();
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && IsNumberCharacter(m_text[m_pos]))
            ++m_pos;
        const std::string_view run = m_text.substr(start, m_pos - start);

        // An exponent without a "." is a float too: the writer gives "1E+15" for 10^15.
        if (run.find_first_of(".eE") != std::string_view::npos) {
            // Decimals are held in 32 bits, so a double written with 15 digits comes back with
            // about seven of them correct.
            float f = 0;
            if (!ParseWholeFloat(run, f))
                return false;
            out = f;
            return true;
        }
        // Nine characters hold at most 999999999, which fits in 32 bits without a range check.
        if (run.size() <= 9) {
            std::int32_t i = 0;
            if (!ParseWholeInteger(run, i))
                return false;
            out = i;
            return true;
        }
        // Longer runs are read as 64-bit first; one beyond that range fails the document.
        std::int64_t l = 0;
        if (!ParseWholeInteger(run, l))
            return false;
        constexpr std::int64_t kLimit = std::int64_t{1} << 31;
        // Both limits are exclusive: -2147483647 becomes a 32-bit value, while -2147483648 and
        // 2147483648 stay 64-bit.
        if (run.size() <= 11 && l > -kLimit && l < kLimit)
            out = static_cast<std::int32_t>(l);
        else
            out = l;
        return true;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

}  // namespace

std::optional<std::string> JsonSerializer::JsonEncode(const JsonValue& value) {
    std::string out;
    out.reserve(BUILDER_CAPACITY);
    if (!Writer(out).Value(value, 0))
        return std::nullopt;
    return out;
}

std::optional<std::string> JsonSerializer::JsonEncode(const Hashtable& table) {
    std::string out;
    out.reserve(BUILDER_CAPACITY);
    if (!Writer(out).Value(table))
        return std::nullopt;
    return out;
}

JsonValue JsonSerializer::JsonDecode(std::string_view json) {
    bool success = false;
    // Drops the success flag, so bad text and the text null give the same result. Callers that
    // must tell them apart use the overload with the flag.
    return JsonDecode(json, success);
}

JsonValue JsonSerializer::JsonDecode(std::string_view json, bool& success) {
    JsonValue value;
    success = Reader(json).Document(value);
    // The value may already be filled when trailing text spoils the document, so a fresh null is
    // returned in its place.
    if (!success)
        return JsonValue();
    return value;
}

JsonValue JsonSerializer::JsonDecode(std::span<const std::uint8_t> json) {
    // Bytes of 0x80 and above stay as question marks, one for each byte, so a raw two-byte
    // character becomes two. Text from JsonEncode is ASCII and passes unchanged.
    std::string text(json.size(), '?');
    for (std::size_t i = 0; i < json.size(); ++i) {
        if (json[i] < 0x80)
            text[i] = static_cast<char>(json[i]);
    }
    return JsonDecode(text);
}

}  // namespace OBCore
