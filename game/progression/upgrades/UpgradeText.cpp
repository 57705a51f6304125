/*
 * Turns numbers into label text. FormatWholeNumber finds the number pattern inside a format, edits
 * the decimal digits as a string and puts the surrounding text back, while FormatFloatShort relies
 * on std::to_chars. Neither keeps state between calls.
 */
#include "game/progression/upgrades/UpgradeText.h"

#include <charconv>
#include <cmath>

namespace OBGameplay {

std::string FormatWholeNumber(int64_t value, std::string_view format) {
    const size_t start = format.find_first_of("#0");
    // The number's pattern: the run of placeholders, group marks and the point.
    size_t begin = start;
    // Takes in a point or comma just before the first placeholder, so ".00" is read as a pattern
    // with two decimals.
    while (begin != std::string_view::npos && begin > 0 &&
           std::string_view(",.").find(format[begin - 1]) != std::string_view::npos)
        --begin;
    size_t end = begin;
    while (end != std::string_view::npos && end < format.size() &&
           std::string_view("#0,.").find(format[end]) != std::string_view::npos)
        ++end;

    // Negating as unsigned also works for the lowest int64_t, whose magnitude does not fit in
    // int64_t.
    const uint64_t magnitude =
        value < 0 ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    if (start == std::string_view::npos)
        return (value < 0 ? "-" : "") + digits;

    const std::string_view pattern = format.substr(begin, end - begin);
    const size_t point = pattern.find('.');
    const std::string_view whole = pattern.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : pattern.substr(point + 1);

    size_t leastDigits = 0;
    for (char c : whole)
        leastDigits += c == '0';
    if (digits == "0" && leastDigits == 0)
        digits.clear();  // "#" alone shows no digit for zero
    if (digits.size() < leastDigits)
        digits.insert(0, leastDigits - digits.size(), '0');

    std::string number;
    const bool grouped = whole.find(',') != std::string_view::npos;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where a multiple of three digits is left: 1234567 in "#,##0" gets one at
        // i = 1 (6 left) and at i = 4 (3 left), giving 1,234,567.
        if (grouped && i > 0 && (digits.size() - i) % 3 == 0)
            number += ',';
        number += digits[i];
    }
    // The value is whole, so decimals are zeros; a '#' here adds nothing, and "0.0#" shows 12 as
    // "12.0".
    size_t decimals = 0;
    for (char c : fraction)
        decimals += c == '0';
    if (decimals > 0)
        number += "." + std::string(decimals, '0');

    return std::string(format.substr(0, begin)) + (value < 0 ? "-" : "") + number +
           std::string(format.substr(end));
}

std::string FormatFloatShort(float value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    // std::to_chars writes no terminating null, so result.ptr marks where the text ends.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace OBGameplay
