// SPDX-License-Identifier: GPL-3.0-or-later
#include "KnownAnswers.h"

#include <gtest/gtest.h>

#include <fstream>

namespace testing_support {
namespace {

// Reads a vector file line by line into records and converts their fields when a check asks for
// them. ReadKnownAnswers gathers fields in one pending record, which a blank line, a group line or
// the end of the file closes. Fields stay text until Bytes or Number fetches them through Text. A
// malformed line or field is reported as a test failure with its place, and the call still
// returns.
std::string_view Trimmed(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos) {
        return {};
    }
    const std::size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::filesystem::path TestData(std::string_view name) {
    return std::filesystem::path(VARNHOLT_TEST_DATA) / name;
}

std::string KnownAnswer::Text(std::string_view name) const {
    const auto found = fields.find(name);
    if (found == fields.end()) {
        ADD_FAILURE() << file << ':' << line << " has no field " << name;
        return {};
    }
    return found->second;
}

std::vector<std::uint8_t> KnownAnswer::Bytes(std::string_view name) const {
    const std::string hex = Text(name);
    std::vector<std::uint8_t> bytes;
    // Takes whole pairs only: "4f1" gives the byte 79 (4 * 16 + 15), and the digit left over is
    // reported after the loop. An empty field gives no bytes and no failure.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0) {
            ADD_FAILURE() << file << ':' << line << ": " << name << " is not hexadecimal";
            return {};
        }
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    if (hex.size() % 2 != 0) {
        ADD_FAILURE() << file << ':' << line << ": " << name << " has an odd number of digits";
    }
    return bytes;
}

std::uint64_t KnownAnswer::Number(std::string_view name) const {
    const std::string text = Text(name);
    try {
        return std::stoull(text);
    } catch (const std::exception&) {
        // Reached when the text does not start with a number or exceeds 64 bits, and also after
        // Text has reported a missing field.
        ADD_FAILURE() << file << ':' << line << ": " << name << " is not a number";
        return 0;
    }
}

void PrintTo(const KnownAnswer& row, std::ostream* out) {
    *out << row.file << ':' << row.line;
}

std::vector<KnownAnswer> ReadKnownAnswers(std::string_view name) {
    const std::string file = "kat/" + std::string(name) + ".vec";
    std::ifstream in(TestData(file));
    std::vector<KnownAnswer> records;
    std::string group;
    KnownAnswer current;
    const auto finish = [&] {
        // Blank lines in a row, or one before a group line, add no empty records.
        if (!current.fields.empty()) {
            records.push_back(std::move(current));
        }
        current = KnownAnswer{};
    };
    std::string raw;
    for (std::size_t number = 1; std::getline(in, raw); ++number) {
        const std::string_view line = Trimmed(raw);
        if (line.empty()) {
            finish();
        } else if (line.front() == '#') {
            // A comment does not close the record, so it may stand between two fields.
            continue;
        } else if (line.front() == '[' && line.back() == ']') {
            finish();
            group = std::string(line.substr(1, line.size() - 2));
        } else if (const std::size_t equals = line.find('='); equals != std::string_view::npos) {
            // The first field fixes the record's place and group.
            if (current.fields.empty()) {
                current.file = file;
                current.group = group;
                current.line = number;
            }
            // The line is split at its first equals sign, and emplace keeps the earlier value when
            // a name is repeated.
            current.fields.emplace(Trimmed(line.substr(0, equals)),
                                   Trimmed(line.substr(equals + 1)));
        } else {
            ADD_FAILURE() << file << ':' << number << " is neither a field nor a group";
        }
    }
    // The last record may end with the file instead of a blank line.
    finish();
    return records;
}

}  // namespace testing_support
