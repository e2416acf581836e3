// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// A file in tests/data.
[[nodiscard]] std::filesystem::path TestData(std::string_view name);

// One record of a known-answer file: the group it stands in ("[Seal]"), where it starts, and its
// fields ("Key = 0123...").
struct KnownAnswer {
    std::string file;
    std::string group;
    std::size_t line = 0;
    std::map<std::string, std::string, std::less<>> fields;

    // The field's text; the test fails (and gets an empty text) when the record lacks it.
    [[nodiscard]] std::string Text(std::string_view name) const;
    // The field as the bytes its hexadecimal digits spell (either case).
    [[nodiscard]] std::vector<std::uint8_t> Bytes(std::string_view name) const;
    // The field as a decimal number.
    [[nodiscard]] std::uint64_t Number(std::string_view name) const;
};

// Names a record by its place, for test output.
void PrintTo(const KnownAnswer& row, std::ostream* out);

// The records of tests/data/kat/NAME.vec, as Botan keeps its vectors: "[Group]" lines, records
// of "Field = value" lines ended by a blank line, "#" comments. Empty when it cannot be read.
[[nodiscard]] std::vector<KnownAnswer> ReadKnownAnswers(std::string_view name);

}  // namespace testing_support
