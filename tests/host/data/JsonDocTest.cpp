// The data-file JSON reader against a general JSON library: the same texts are
// accepted and refused, and what is accepted reads as the same values, down to
// the kind of each number. A few hundred mutated texts check the same beyond
// the table.

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "host/data/JsonDoc.h"

namespace {

using host::JsonDocument;
using host::JsonValue;

// Each text goes through JsonDocument and nlohmann::json; Disagreement compares the two verdicts
// first and, when both accept, the dumps of both values, with ToLibrary turning the parsed tree
// into a library value. The table test and the mutation test rest on that comparison. The
// remaining tests check what it cannot show: error positions and the nesting limit, the accessors
// and their defaults, and doubles compared bit by bit with strtod. The random tests use fixed
// seeds, so a failing text comes up again on the next run of the same build.
constexpr int kDepth = 192;

// Recurses once per nesting level, so its depth is bounded by the limit given to Parse. Signed and
// unsigned integers keep their full 64 bits because neither passes through a double.
nlohmann::json ToLibrary(const JsonValue& v) {
    switch (v.GetKind()) {
        case JsonValue::Kind::Null:
            return nullptr;
        case JsonValue::Kind::Bool:
            return v.Bool();
        case JsonValue::Kind::Integer:
            return v.Int64();
        case JsonValue::Kind::Unsigned:
            return v.Uint64();
        case JsonValue::Kind::Float:
            return v.Double();
        case JsonValue::Kind::String:
            return std::string(v.Str());
        case JsonValue::Kind::Array: {
            // Made an array explicitly: a default library value is null, so an empty array would
            // dump as "null" instead of "[]". The object case below needs the same.
            nlohmann::json out = nlohmann::json::array();
            for (const JsonValue& e : v.Elements())
                out.push_back(ToLibrary(e));
            return out;
        }
        case JsonValue::Kind::Object: {
            nlohmann::json out = nlohmann::json::object();
            // Assigning by key means a repeated key would end with its last value, the rule the
            // table's {"k": 1, "j": 2, "k": 3} text checks.
            for (const auto& [key, value] : v.Members())
                out[std::string(key)] = ToLibrary(value);
            return out;
        }
    }
    return nullptr;
}

// Parses `text` both ways; empty when they agree, else what differs.
std::string Disagreement(const std::string& text) {
    JsonDocument doc;
    std::string error;
    const bool ours = doc.Parse(text, kDepth, error);
    // Without a callback and with exceptions off, a refused text comes back as a discarded value
    // instead of throwing.
    const nlohmann::json theirs = nlohmann::json::parse(text, nullptr, false);
    // The verdicts differ exactly when one reader accepts and the other refuses, so `ours` alone
    // tells which way round it was.
    if (ours != !theirs.is_discarded())
        return ours ? "accepted, the library refuses it" : "refused (" + error + ")";
    // Both refused. The rfind at position 0 is a prefix test, so a refusal for nesting, whose
    // message starts differently, counts as a disagreement; texts passed here must stay within
    // kDepth.
    if (!ours)
        return error.rfind("not valid JSON: line ", 0) == 0 ? "" : "error reads " + error;
    // dump() tells 1 from 1.0 and -0 from 0, and both sort members by key.
    const std::string a = ToLibrary(doc.Root()).dump(), b = theirs.dump();
    return a == b ? "" : "read as " + a + ", the library reads " + b;
}

TEST(JsonDocTest, ReadsAndRefusesWhatAGeneralReaderDoes) {
    // The loop only checks that both readers agree, so the accepted and refused groups are for the
    // person reading. Some entries sit right at a limit: 18446744073709551615 is the largest
    // unsigned 64-bit integer and the number after it must become a double. A text holding a NUL
    // byte needs an explicit length, since a plain literal would be cut there.
    const std::vector<std::string> texts = {
        // values of every kind, spacing, nesting
        "null",
        "true",
        "false",
        "0",
        "-0",
        "\"\"",
        "[]",
        "{}",
        " \t\r\n[ 1 , 2 ]\n",
        R"({"b": [1, {"c": null}], "a": {"d": [[], {}]}, "": "empty key"})",
        // numbers: integers stay exact up to 64 bits, the rest are doubles
        "[1.5, -2.25e3, 1E-5, 0.1, 123456789012345678, 1e-400, 2.5e+10]",
        "[18446744073709551615, 18446744073709551616, -9223372036854775808]",
        "[-9223372036854775809, 9223372036854775807, 9223372036854775808, -1]",
        "[100000000000000000000000000000, 4.9e-324, 1.7976931348623157e308]",
        // strings: escapes, surrogate pairs, UTF-8, an escaped NUL
        R"(["\"\\\/\b\f\n\r\t", "\u00e9\u20AC\ud83d\ude00", "\u0000x", "a\u0041"])",
        "[\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF\"]",
        // equal keys: the last is kept
        R"({"k": 1, "j": 2, "k": 3})",
        "\xEF\xBB\xBF{\"bom\": true}",
        // refused: syntax
        "",
        "   ",
        "[1,]",
        "{\"a\":1,}",
        "[1 2]",
        "{\"a\" 1}",
        "{a: 1}",
        "{\"a\":}",
        "[",
        "{\"a\": [1, 2}",
        "]",
        "[1]]",
        "[1] x",
        "tru",
        "nul",
        "True",
        "'a'",
        "[1]\n//c",
        "\xEF\xBB[1]",
        "[1]\xEF\xBB\xBF",
        std::string("[\0]", 3),
        // refused: numbers
        "01",
        "-",
        "-a",
        ".5",
        "1.",
        "1.e5",
        "1e",
        "1e+",
        "+1",
        "0x10",
        "NaN",
        "Infinity",
        "-Infinity",
        "1e999",
        "-1e400",
        "[1e309]",
        // refused: strings
        "\"abc",
        "\"a\nb\"",
        "\"\x01\"",
        R"("\x41")",
        R"("\u12")",
        R"("\u12G4")",
        R"("\ud800")",
        R"("\ud800\u0041")",
        R"("\udc00")",
        R"("\ud800\udbff")",
        "\"\xC0\x80\"",
        "\"\xC1\xBF\"",
        "\"\xED\xA0\x80\"",
        "\"\xE0\x9F\xBF\"",
        "\"\xF0\x8F\xBF\xBF\"",
        "\"\xF4\x90\x80\x80\"",
        "\"\xF5\x80\x80\x80\"",
        "\"\xFF\"",
        "\"\x80\"",
        "\"\xC3\"",
        "\"\xE2\x82\"",
        "\"\xF0\x9F\x98\"",
    };
    for (const std::string& text : texts)
        EXPECT_EQ(Disagreement(text), "") << "text: " << text;
}

TEST(JsonDocTest, ErrorsSayWhereAndNestingHasALimit) {
    struct Case {
        std::string text;
        std::string error;  // empty: accepted
    };
    // Lines and columns count from 1. In the third text the escape \n is two characters and starts
    // no new line, which puts the question mark at column 20. The depth cases show that 192 arrays
    // pass, 193 fail, and an object inside 192 arrays counts as one more level. The messages spell
    // out 192, so they must change together with kDepth.
    const std::vector<Case> cases = {
        {"{\n  \"a\": 1,\n  \"b\": x\n}", "not valid JSON: line 3, column 8: expected a value"},
        {"[1,\n 2,\n", "not valid JSON: line 3, column 1: unexpected end of the text; expected"},
        {"{\"s\": \"a\\nb\", \"t\": ?}", "not valid JSON: line 1, column 20: expected a value"},
        // A NUL byte is no whitespace: nothing may follow the value (a general reader
        // takes it as the end of the text and ignores the rest).
        {std::string("[1]\0[2]", 7), "not valid JSON: line 1, column 4: unexpected text"},
        {std::string(kDepth, '[') + std::string(kDepth, ']'), ""},
        {std::string(kDepth + 1, '[') + std::string(kDepth + 1, ']'),
         "nested deeper than 192 levels"},
        {std::string(kDepth, '[') + "{\"a\": 1}" + std::string(kDepth, ']'),
         "nested deeper than 192 levels"},
    };
    for (const Case& c : cases) {
        JsonDocument doc;
        std::string error;
        const bool ok = doc.Parse(c.text, kDepth, error);
        // Only the first 40 characters are printed, as the nesting cases are hundreds of brackets
        // long.
        EXPECT_EQ(ok, c.error.empty()) << c.text.substr(0, 40) << ": " << error;
        if (!c.error.empty()) {
            // Only the start of the message is compared, so the wording after it may vary.
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
            EXPECT_TRUE(doc.Root().IsNull()) << "a refused text leaves a null root";
        }
    }
}

TEST(JsonDocTest, ValuesAnswerForTheirOwnKindAndDefaultsForOthers) {
    JsonDocument doc;
    std::string error;
    // Must stop the test on failure: the lines below dereference what Find returns without
    // checking it.
    ASSERT_TRUE(doc.Parse(R"({"n": 7, "s": "hi", "a": [true, -3], "o": {"x": 1.5}, "z": null})",
                          kDepth, error))
        << error;
    const JsonValue& root = doc.Root();
    ASSERT_TRUE(root.IsObject());
    EXPECT_EQ(root.Size(), 5u);
    EXPECT_EQ(root.Find("n")->Uint64(), 7u);
    EXPECT_TRUE(root.Find("n")->IsInteger() && root.Find("n")->IsNumber());
    EXPECT_EQ(root.Find("s")->Str(), "hi");
    EXPECT_STREQ(root.Find("s")->CStr(), "hi");
    EXPECT_EQ((*root.Find("a"))[1].Int64(), -3);
    EXPECT_TRUE((*root.Find("a"))[0].Bool());
    EXPECT_TRUE((*root.Find("a"))[2].IsNull()) << "past the end";
    EXPECT_EQ(root.Find("o")->Find("x")->Double(), 1.5);
    // A member that holds null is found, while an absent one gives a null pointer, so callers can
    // tell the two apart.
    EXPECT_TRUE(root.Find("z")->IsNull());
    EXPECT_EQ(root.Find("y"), nullptr);
    EXPECT_EQ(root.Find("s")->Find("x"), nullptr) << "not an object";
    // Other kinds give defaults.
    const JsonValue& s = *root.Find("s");
    EXPECT_EQ(s.Double(), 0.0);
    EXPECT_EQ(s.Size(), 0u);
    EXPECT_TRUE(s.Elements().empty() && s.Members().empty());
    EXPECT_STREQ(root.CStr(), "");
    EXPECT_TRUE(s[0].IsNull());

    // A moved document keeps its values where they were.
    const JsonValue* a = root.Find("a");
    // The pointer `a` was taken before the move and must equal the address found after it, so
    // pointers into the tree outlive the move. `root` came from `doc` and is not used from here
    // on.
    JsonDocument moved = std::move(doc);
    EXPECT_EQ(moved.Root().Find("a"), a);
    EXPECT_EQ(moved.Root().Find("s")->Str(), "hi");
}

// Short decimals take a quick exact path, long ones and large powers the full conversion;
// either way a number must be the double the C library reads, to the bit.
TEST(JsonDocTest, DecimalsReadAsTheCLibraryReadsThem) {
    std::mt19937 rng(7);
    auto digit = [&] { return static_cast<char>('0' + rng() % 10); };
    for (int i = 0; i < 4000; ++i) {
        std::string text = rng() % 2 ? "-" : "";
        const int whole = static_cast<int>(rng() % 4);  // 0: "0", else that many digits
        // The first of several digits is 1 to 9, because a leading zero as in "01" is not valid
        // JSON.
        text += whole == 0 ? '0' : static_cast<char>('1' + rng() % 9);
        for (int d = 1; d < whole; ++d)
            text += digit();
        // Up to 18 fraction digits after up to 3 whole ones gives 21 digits, more than a double
        // can hold exactly.
        const int fraction = static_cast<int>(rng() % 19);
        if (fraction > 0)
            text += '.';
        for (int d = 0; d < fraction; ++d)
            text += digit();
        // A text without a fraction must get an exponent, or it would read as an integer and fail
        // the IsFloat check. The cast to int comes before the subtraction so that exponents run
        // from -35 to 35; values stay below 1e38, far from overflow.
        if (fraction == 0 || rng() % 3 == 0)
            text += (rng() % 2 ? "e" : "E") + std::to_string(static_cast<int>(rng() % 71) - 35);
        JsonDocument doc;
        std::string error;
        ASSERT_TRUE(doc.Parse(text, kDepth, error)) << text << ": " << error;
        ASSERT_TRUE(doc.Root().IsFloat()) << text;
        // Comparing bits tells -0.0 from 0.0, which == would treat as equal.
        EXPECT_EQ(std::bit_cast<uint64_t>(doc.Root().Double()),
                  std::bit_cast<uint64_t>(std::strtod(text.c_str(), nullptr)))
            << text;
    }
}

// Random documents written with random spacing, then single-byte changes of them:
// both readers must agree on every one.
TEST(JsonDocTest, MutatedTextsReadAsAGeneralReaderReadsThem) {
    std::mt19937 rng(20261225);
    // Gives 0 to n - 1; n must be above zero, since it is the divisor.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const std::vector<std::string> atoms = {"0",
                                            "-1",
                                            "12.5e-3",
                                            "18446744073709551615",
                                            "true",
                                            "null",
                                            "\"a\\u00e9\\\"\"",
                                            "\"\xC3\xA9z\"",
                                            "-0.0",
                                            "1E2",
                                            "\"\"",
                                            "false"};
    // A std::function because the lambda has to call itself by name.
    std::function<std::string(int)> make = [&](int depth) -> std::string {
        // Kinds 0 and 1 give an atom, 2 an array, 3 an object. Below depth 4 only atoms are made,
        // so at most five containers nest and the depth limit is never met.
        const int kind = depth > 4 ? 0 : pick(4);
        std::string ws = std::string(static_cast<size_t>(pick(3)), " \n\t"[pick(3)]);
        if (kind <= 1)
            return ws + atoms[static_cast<size_t>(pick(static_cast<int>(atoms.size())))];
        std::string out = ws + (kind == 2 ? "[" : "{");
        const int n = pick(5);
        for (int i = 0; i < n; ++i) {
            if (i)
                out += ",";
            // Up to four members draw from only four keys, so repeated keys turn up and test that
            // the last one is kept.
            if (kind == 3)
                out += "\"k" + std::to_string(pick(4)) + "\":";
            out += make(depth + 1) + ws;
        }
        return out + (kind == 2 ? "]" : "}");
    };
    // Mixes JSON's own characters with bytes that break UTF-8 when misplaced. It has no NUL,
    // because the two readers differ on one after a complete value.
    const std::string alphabet = "[]{}:,\"\\0123456789.eE+-tfnu \n\x80\xC3\xff";
    int accepted = 0, refused = 0;
    for (int round = 0; round < 400; ++round) {
        std::string text = make(0);
        EXPECT_EQ(Disagreement(text), "") << "text: " << text;
        // Each change starts again from the unchanged text, so changes do not pile up.
        for (int m = 0; m < 4 && !text.empty(); ++m) {
            std::string mutated = text;
            const size_t at = static_cast<size_t>(pick(static_cast<int>(mutated.size())));
            switch (pick(3)) {
                // Erasing from a one-byte text such as "0" leaves an empty one, which both readers
                // must refuse.
                case 0:
                    mutated.erase(at, 1);
                    break;
                case 1:
                    mutated.insert(
                        at, 1,
                        alphabet[static_cast<size_t>(pick(static_cast<int>(alphabet.size())))]);
                    break;
                // The byte drawn may equal the old one; the text is then unchanged and must still
                // agree.
                default:
                    mutated[at] =
                        alphabet[static_cast<size_t>(pick(static_cast<int>(alphabet.size())))];
            }
            const std::string why = Disagreement(mutated);
            EXPECT_EQ(why, "") << "text: " << mutated;
            // Disagreement does not tell whether the text was accepted, so it is parsed again to
            // count the outcome.
            JsonDocument doc;
            std::string error;
            (doc.Parse(mutated, kDepth, error) ? accepted : refused) += 1;
        }
    }
    // The mutations must exercise both outcomes to mean anything.
    EXPECT_GT(accepted, 100);
    // At most 1600 changed texts are counted; a new seed, alphabet or set of atoms shifts the
    // balance between the two counts.
    EXPECT_GT(refused, 100);
}

}  // namespace
