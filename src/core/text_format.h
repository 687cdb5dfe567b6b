// The fixed text forms of numbers, bools and dates that every saved value and key is written in.
#pragma once

#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "engine/local_clock.h"

namespace kestra {

// A double in general form with at most 15 significant digits, no trailing zeros and a decimal
// point: "400", "12.5", "1E+15", "1.5E+16", "1E-05". Used for gold and gems.
std::string DoubleText(double value);

// Reads a whole text as a decimal number ("12", "-0.5", "1.5E+16"); nullopt for anything else,
// including blanks around it, nan, infinity and hex. A number beyond the double range reads as
// the largest finite double of its sign.
std::optional<double> ParseDouble(std::string_view text);

// A float inside a key: general form with at most 7 significant digits ("12.5", "-3", "0").
std::string FloatKeyText(float value);

// An int inside a key: plain decimal, "-" when negative.
std::string IntKeyText(int value);

std::string_view BoolText(bool value);  // "True" or "False"
// "true"/"false" in any letter case; nullopt otherwise.
std::optional<bool> ParseBool(std::string_view text);

// A local date-time as "MM/dd/yyyy HH:mm:ss"; nullopt when a field is out of range.
std::optional<std::string> DateTimeText(const engine::LocalDateTime& t);
// Exactly that pattern with every field in range (a real calendar day); nullopt otherwise.
std::optional<engine::LocalDateTime> ParseDateTime(std::string_view text);

// The key of a saved value that belongs to a farm object: name, then x, then z, run together.
std::string PositionKey(std::string_view name, float x, float z);

// One row of an enumeration's name table: states are saved by these names.
template <typename E>
struct EnumName {
    E value;
    std::string_view name;
};

// The name of value in table, or "" when the table has no row for it.
template <typename Table, typename E>
std::string_view EnumToName(const Table& table, E value) {
    for (const auto& row : table) {
        if (row.value == value) return row.name;
    }
    return {};
}

// The value named exactly name in table, or nullopt.
template <typename Table>
auto EnumFromName(const Table& table, std::string_view name)
    -> std::optional<decltype(std::begin(table)->value)> {
    for (const auto& row : table) {
        if (row.name == name) return row.value;
    }
    return std::nullopt;
}

}  // namespace kestra
