#include "host/data/JsonDoc.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace host {

// ---------------------------------------------------------------- values

namespace {

const JsonValue kNull;

}  // namespace

double JsonValue::Double() const {
    switch (m_kind) {
        case Kind::Integer:
            return static_cast<double>(m_u.i);
        case Kind::Unsigned:
            return static_cast<double>(m_u.u);
        case Kind::Float:
            return m_u.d;
        default:
            return 0.0;
    }
}

std::string_view JsonValue::Str() const {
    return m_kind == Kind::String ? std::string_view(m_u.s, m_size) : std::string_view();
}

std::span<const JsonValue> JsonValue::Elements() const {
    if (m_kind != Kind::Array)
        return {};
    return {m_u.elements, m_size};
}

std::span<const JsonMember> JsonValue::Members() const {
    if (m_kind != Kind::Object)
        return {};
    return {m_u.members, m_size};
}

const JsonValue& JsonValue::operator[](size_t i) const {
    return m_kind == Kind::Array && i < m_size ? m_u.elements[i] : kNull;
}

const JsonValue* JsonValue::Find(std::string_view key) const {
    std::span<const JsonMember> members = Members();
    auto it = std::lower_bound(members.begin(), members.end(), key,
                               [](const JsonMember& m, std::string_view k) { return m.key < k; });
    return it != members.end() && it->key == key ? &it->value : nullptr;
}

bool operator==(const JsonValue& a, const JsonValue& b) {
    using Kind = JsonValue::Kind;
    if (a.IsNumber() && b.IsNumber()) {
        if (a.IsFloat() || b.IsFloat())
            return a.Double() == b.Double();
        if (a.m_kind != b.m_kind && (a.m_u.i < 0 || b.m_u.i < 0))
            return false;  // a negative integer against one above INT64_MAX
        return a.m_u.u == b.m_u.u;
    }
    if (a.m_kind != b.m_kind)
        return false;
    switch (a.m_kind) {
        case Kind::Null:
            return true;
        case Kind::Bool:
            return a.m_u.b == b.m_u.b;
        case Kind::String:
            return a.Str() == b.Str();
        case Kind::Array:
            return std::ranges::equal(a.Elements(), b.Elements());
        case Kind::Object:
            return std::ranges::equal(a.Members(), b.Members(),
                                      [](const JsonMember& x, const JsonMember& y) {
                                          return x.key == y.key && x.value == y.value;
                                      });
        default:
            return false;
    }
}

// ---------------------------------------------------------------- storage

// The document's text (strings are unescaped in it) and the blocks that hold its arrays'
// elements and objects' members. Blocks never move, so values stay where they were made.
struct JsonDocument::Storage {
    std::string text;
    std::vector<std::unique_ptr<std::byte[]>> blocks;
    std::byte* next = nullptr;
    size_t left = 0;
    size_t lastSize = 0;

    template <typename T>
    T* Copy(const T* from, size_t count) {
        static_assert(alignof(T) <= alignof(std::max_align_t) && sizeof(T) % 8 == 0);
        const size_t bytes = count * sizeof(T);
        if (bytes > left) {
            // The first block fits a typical file's values; later ones double.
            const size_t size = std::max({bytes, lastSize * 2, text.size() * 2, size_t{1024}});
            blocks.push_back(std::unique_ptr<std::byte[]>(new std::byte[size]));  // not zeroed
            next = blocks.back().get();
            left = lastSize = size;
        }
        T* out = reinterpret_cast<T*>(next);
        std::memcpy(static_cast<void*>(out), from, bytes);
        next += bytes;
        left -= bytes;
        return out;
    }
};

// ---------------------------------------------------------------- parsing

// A recursive-descent reader over the document's NUL-terminated text. Strings are unescaped
// where they stand (an escape is never shorter than what it stands for), each ended with a
// NUL; elements and members are gathered on shared stacks and copied out when their array or
// object closes. Lines are counted in the whitespace between tokens, the only place a raw
// line break may appear.
class JsonParser {
public:
    JsonParser(JsonDocument::Storage& storage, int maxDepth)
        : m_storage(storage),
          m_p(storage.text.data()),
          m_end(m_p + storage.text.size()),
          m_lineStart(m_p),
          m_maxDepth(maxDepth) {}

    bool Parse(JsonValue& root, std::string& error) {
        if (m_end - m_p >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0)
            m_p += 3;
        SkipSpace();
        m_values.emplace_back();
        bool ok = Value({false, 0});
        root = m_values[0];
        if (ok) {
            SkipSpace();
            if (m_p != m_end)
                ok = Fail("unexpected text after the value");
        }
        if (!ok)
            error = std::move(m_error);
        return ok;
    }

private:
    using Kind = JsonValue::Kind;

    // Characters that stand for themselves in a string: printable ASCII but the quote and
    // the backslash.
    static constexpr auto kPlain = [] {
        std::array<bool, 256> plain{};
        for (int c = 0x20; c < 0x80; ++c)
            plain[static_cast<size_t>(c)] = c != '"' && c != '\\';
        return plain;
    }();

    void SkipSpace() {
        for (;;) {
            const char c = *m_p;
            if (c > ' ')
                return;
            if (c == ' ' || c == '\t' || c == '\r') {
                ++m_p;
            } else if (c == '\n') {
                ++m_line;
                m_lineStart = ++m_p;
            } else {
                return;
            }
        }
    }

    bool AtEnd() const { return m_p >= m_end; }

    bool Fail(std::string_view what) {
        if (!m_error.empty())
            return false;
        m_error = "not valid JSON: line " + std::to_string(m_line) + ", column " +
                  std::to_string(m_p - m_lineStart + 1) + ": ";
        m_error.append(AtEnd() ? "unexpected end of the text; " : "").append(what);
        return false;
    }

    // Where a value goes: an element on the value stack or a member's value on the member
    // stack, by index, since reading what it holds may move the stacks.
    struct Slot {
        bool member;
        size_t index;
    };
    JsonValue& At(Slot slot) {
        return slot.member ? m_members[slot.index].value : m_values[slot.index];
    }

    // A value goes straight where it is kept: copying one just made would read its fields
    // back before their stores are done, which stalls on every element of a long array.
    bool Value(Slot slot) {
        switch (*m_p) {
            case '{':
                return Object(slot);
            case '[':
                return Array(slot);
            case '"': {
                std::string_view s;
                if (!String(s))
                    return false;
                JsonValue& out = At(slot);
                out.m_kind = Kind::String;
                out.m_size = static_cast<uint32_t>(s.size());
                out.m_u.s = s.data();
                return true;
            }
            case 't':
                return Literal("true", At(slot), Kind::Bool, true);
            case 'f':
                return Literal("false", At(slot), Kind::Bool, false);
            case 'n':
                return Literal("null", At(slot), Kind::Null, false);
            default:
                if (*m_p == '-' || (*m_p >= '0' && *m_p <= '9'))
                    return Number(At(slot));
                return Fail(
                    "expected a value (an object, array, string, number, true, false "
                    "or null)");
        }
    }

    bool Literal(std::string_view word, JsonValue& out, Kind kind, bool value) {
        if (static_cast<size_t>(m_end - m_p) < word.size() ||
            std::memcmp(m_p, word.data(), word.size()) != 0) {
            return Fail(
                "expected a value (an object, array, string, number, true, false "
                "or null)");
        }
        m_p += word.size();
        out.m_kind = kind;
        out.m_u.b = value;
        return true;
    }

    bool Enter() {
        if (++m_depth <= m_maxDepth)
            return true;
        if (m_error.empty())
            m_error = "nested deeper than " + std::to_string(m_maxDepth) + " levels";
        return false;
    }

    bool Array(Slot slot) {
        if (!Enter())
            return false;
        ++m_p;
        SkipSpace();
        const size_t base = m_values.size();
        if (*m_p != ']') {
            for (;;) {
                const size_t at = m_values.size();
                m_values.emplace_back();
                if (!Value({false, at}))
                    return false;
                SkipSpace();
                if (*m_p == ']')
                    break;
                if (*m_p != ',')
                    return Fail("expected ',' or ']' after an array element");
                ++m_p;
                SkipSpace();
            }
        }
        ++m_p;
        const size_t count = m_values.size() - base;
        JsonValue& out = At(slot);
        out.m_kind = Kind::Array;
        out.m_size = static_cast<uint32_t>(count);
        out.m_u.elements = count ? m_storage.Copy(m_values.data() + base, count) : nullptr;
        m_values.resize(base);
        --m_depth;
        return true;
    }

    bool Object(Slot slot) {
        if (!Enter())
            return false;
        ++m_p;
        SkipSpace();
        const size_t base = m_members.size();
        if (*m_p != '}') {
            for (;;) {
                if (*m_p != '"')
                    return Fail("expected a member name (a string)");
                std::string_view key;
                if (!String(key))
                    return false;
                SkipSpace();
                if (*m_p != ':')
                    return Fail("expected ':' after a member name");
                ++m_p;
                SkipSpace();
                const size_t at = m_members.size();
                m_members.push_back({key, {}});
                if (!Value({true, at}))
                    return false;
                SkipSpace();
                if (*m_p == '}')
                    break;
                if (*m_p != ',')
                    return Fail("expected ',' or '}' after an object member");
                ++m_p;
                SkipSpace();
            }
        }
        ++m_p;
        const size_t count = SortAndKeepLast(m_members.data() + base, m_members.size() - base);
        JsonValue& out = At(slot);
        out.m_kind = Kind::Object;
        out.m_size = static_cast<uint32_t>(count);
        out.m_u.members = count ? m_storage.Copy(m_members.data() + base, count) : nullptr;
        m_members.resize(base);
        --m_depth;
        return true;
    }

    // Sorts members by key, keeping equal keys in text order, then keeps only the last of
    // each key. Returns how many are left at the front.
    static size_t SortAndKeepLast(JsonMember* m, size_t n) {
        auto less = [](const JsonMember& a, const JsonMember& b) { return a.key < b.key; };
        if (n <= 16) {
            for (size_t i = 1; i < n; ++i) {
                for (size_t j = i; j > 0 && less(m[j], m[j - 1]); --j)
                    std::swap(m[j], m[j - 1]);
            }
        } else if (!std::is_sorted(m, m + n, less)) {
            std::stable_sort(m, m + n, less);
        }
        size_t kept = 0;
        for (size_t i = 0; i < n; ++i) {
            if (i + 1 < n && m[i + 1].key == m[i].key)
                continue;
            m[kept++] = m[i];
        }
        return kept;
    }

    static int HexDigit(char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Four hex digits after "\u"; -1 if they are not there.
    long Hex4(const char* at) const {
        long v = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = HexDigit(at[i]);  // the text's closing NUL stops the scan
            if (d < 0)
                return -1;
            v = v * 16 + d;
        }
        return v;
    }

    // The length of a valid UTF-8 sequence of two to four bytes at `s`, or 0.
    static int Utf8Length(const unsigned char* s) {
        auto in = [](unsigned char c, unsigned char lo, unsigned char hi) {
            return c >= lo && c <= hi;
        };
        const unsigned char c = s[0];
        if (in(c, 0xC2, 0xDF))
            return in(s[1], 0x80, 0xBF) ? 2 : 0;
        if (in(c, 0xE0, 0xEF)) {
            const unsigned char lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
            return in(s[1], lo, hi) && in(s[2], 0x80, 0xBF) ? 3 : 0;
        }
        if (in(c, 0xF0, 0xF4)) {
            const unsigned char lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
            return in(s[1], lo, hi) && in(s[2], 0x80, 0xBF) && in(s[3], 0x80, 0xBF) ? 4 : 0;
        }
        return 0;
    }

    static char* PutUtf8(char* out, unsigned long cp) {
        if (cp < 0x80) {
            *out++ = static_cast<char>(cp);
        } else if (cp < 0x800) {
            *out++ = static_cast<char>(0xC0 | (cp >> 6));
            *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *out++ = static_cast<char>(0xE0 | (cp >> 12));
            *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *out++ = static_cast<char>(0xF0 | (cp >> 18));
            *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        }
        return out;
    }

    // A string at the opening quote; unescapes it in place and ends it with a NUL.
    bool String(std::string_view& out) {
        char* const start = ++m_p;
        // Most strings are plain ASCII: find their end before copying anything.
        while (kPlain[static_cast<unsigned char>(*m_p)])
            ++m_p;
        char* w = m_p;  // where the next unescaped character goes
        for (;;) {
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == '"')
                break;
            if (c >= 0x20 && c < 0x80 && c != '\\') {
                *w++ = *m_p++;
                continue;
            }
            if (c == '\\') {
                if (!Escape(w))
                    return false;
                continue;
            }
            if (c >= 0x80) {
                const int n = Utf8Length(reinterpret_cast<const unsigned char*>(m_p));
                if (n == 0)
                    return Fail("a string holds bytes that are not UTF-8");
                for (int i = 0; i < n; ++i)
                    *w++ = *m_p++;
                continue;
            }
            if (AtEnd())
                return Fail("a string is not closed");
            return Fail("a string holds a control character; it must be escaped");
        }
        ++m_p;
        *w = '\0';  // at most where the closing quote was
        out = std::string_view(start, static_cast<size_t>(w - start));
        return true;
    }

    bool Escape(char*& w) {
        const char e = m_p[1];
        char plain = 0;
        switch (e) {
            case '"':
            case '\\':
            case '/':
                plain = e;
                break;
            case 'b':
                plain = '\b';
                break;
            case 'f':
                plain = '\f';
                break;
            case 'n':
                plain = '\n';
                break;
            case 'r':
                plain = '\r';
                break;
            case 't':
                plain = '\t';
                break;
            case 'u':
                return UnicodeEscape(w);
            default:
                ++m_p;
                return Fail("a string holds an unknown escape");
        }
        *w++ = plain;
        m_p += 2;
        return true;
    }

    bool UnicodeEscape(char*& w) {
        long cp = Hex4(m_p + 2);
        if (cp < 0)
            return Fail("\"\\u\" must be followed by four hex digits");
        m_p += 6;
        if (cp >= 0xDC00 && cp <= 0xDFFF)
            return Fail("a low surrogate escape without a high one before it");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            const long low = m_p[0] == '\\' && m_p[1] == 'u' ? Hex4(m_p + 2) : -1;
            if (low < 0xDC00 || low > 0xDFFF)
                return Fail("a high surrogate escape must be followed by a low one");
            m_p += 6;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        w = PutUtf8(w, static_cast<unsigned long>(cp));
        return true;
    }

    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    // A number, checked and read in one pass over its digits. Integers that fit 64 bits are
    // kept exact. A decimal of at most 15 significant digits and a power of ten of at most
    // 22 (most data: "0.25", "-1.5e3") is one exact multiplication or division of two exact
    // doubles, so it is the correctly rounded value a full conversion gives; others take the
    // full conversion.
    bool Number(JsonValue& out) {
        static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        char* const start = m_p;
        const bool negative = *m_p == '-';
        if (negative)
            ++m_p;
        uint64_t mantissa = 0;  // the first 19 significant digits
        int significant = 0;    // all significant digits
        int scale = 0;          // the power of ten the mantissa is to be scaled by
        if (*m_p == '0') {
            ++m_p;
        } else if (Digit(*m_p)) {
            // The whole part has no leading zero: every digit is significant.
            for (; Digit(*m_p); ++m_p) {
                if (++significant <= 19)
                    mantissa = mantissa * 10 + static_cast<uint64_t>(*m_p - '0');
                else
                    ++scale;  // a dropped digit of the whole part
            }
        } else {
            return Fail("expected a digit");
        }
        bool isFloat = false;
        if (*m_p == '.') {
            ++m_p;
            if (!Digit(*m_p))
                return Fail("expected a digit after the decimal point");
            for (; Digit(*m_p); ++m_p) {
                const auto digit = static_cast<uint64_t>(*m_p - '0');
                if (significant > 0 || digit != 0)
                    ++significant;
                if (significant <= 19) {
                    mantissa = mantissa * 10 + digit;
                    --scale;
                }
            }
            isFloat = true;
        }
        if (*m_p == 'e' || *m_p == 'E') {
            ++m_p;
            const bool down = *m_p == '-';
            if (*m_p == '+' || *m_p == '-')
                ++m_p;
            if (!Digit(*m_p))
                return Fail("expected a digit in the exponent");
            int exponent = 0;
            while (Digit(*m_p)) {
                if (exponent < 100000)
                    exponent = exponent * 10 + (*m_p - '0');
                ++m_p;
            }
            scale += down ? -exponent : exponent;
            isFloat = true;
        }
        if (!isFloat && significant <= 19) {
            if (!negative) {
                out.m_kind = Kind::Unsigned;
                out.m_u.u = mantissa;
                return true;
            }
            if (mantissa <= uint64_t{1} << 63) {
                out.m_kind = Kind::Integer;
                out.m_u.i = static_cast<int64_t>(0 - mantissa);  // wraps to INT64_MIN at 2^63
                return true;
            }
        }
        if (!isFloat && significant == 20 && !negative) {
            // Up to 18446744073709551615 still fits unsigned 64 bits.
            uint64_t value = 0;
            bool fits = true;
            for (const char* d = start; d < m_p && fits; ++d) {
                const auto digit = static_cast<uint64_t>(*d - '0');
                fits = value <= (UINT64_MAX - digit) / 10;
                value = value * 10 + digit;
            }
            if (fits) {
                out.m_kind = Kind::Unsigned;
                out.m_u.u = value;
                return true;
            }
        }
        // A double: written with fraction or exponent, or an integer beyond 64 bits.
        double d = 0;
        if (significant <= 15 && scale >= -22 && scale <= 22) {
            d = static_cast<double>(mantissa);
            d = scale < 0 ? d / kPowers[-scale] : d * kPowers[scale];
            out.m_kind = Kind::Float;
            out.m_u.d = negative ? -d : d;
            return true;
        }
        const auto [end, ec] = std::from_chars(start, m_p, d);
        if (ec != std::errc() || end != m_p) {
            // Out of range: too small reads as the C library reads it (zero or a denormal);
            // too large has no double and is refused.
            const std::string copy(start, static_cast<size_t>(m_p - start));
            d = std::strtod(copy.c_str(), nullptr);
            if (!std::isfinite(d)) {
                m_p = start;
                return Fail("the number is too large for a double");
            }
        }
        out.m_kind = Kind::Float;
        out.m_u.d = d;
        return true;
    }

    JsonDocument::Storage& m_storage;
    char* m_p;
    const char* m_end;
    const char* m_lineStart;
    int m_line = 1;
    int m_depth = 0;
    int m_maxDepth;
    std::string m_error;
    std::vector<JsonValue> m_values;
    std::vector<JsonMember> m_members;
};

// ---------------------------------------------------------------- document

JsonDocument::JsonDocument() = default;
JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

bool JsonDocument::Parse(std::string text, int maxDepth, std::string& error) {
    m_root = JsonValue();
    if (text.size() >= UINT32_MAX) {  // lengths and counts are kept in 32 bits
        m_storage.reset();
        error = "the text is larger than 4 GiB";
        return false;
    }
    m_storage = std::make_unique<Storage>();
    m_storage->text = std::move(text);
    JsonParser parser(*m_storage, maxDepth);
    if (parser.Parse(m_root, error))
        return true;
    m_root = JsonValue();
    m_storage.reset();
    return false;
}

}  // namespace host
