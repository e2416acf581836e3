// SPDX-License-Identifier: GPL-3.0-or-later
// Safes of every form written once, checked by hand against docs/FORMAT.md and kept in
// tests/data/golden with the entries each must give: a change that breaks the writer and the
// reader alike still fails here.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KnownAnswers.h"
#include "StoreFixtures.h"
#include "StrongFixtures.h"
#include "TempFolder.h"
#include "model/EntryStore.h"
#include "model/StoreFile.h"
#include "model/TextForm.h"

namespace {

using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::TestData;

// One entry as the expected file names it.
struct ExpectedEntry {
    std::size_t type = 0;
    std::u16string code;
    std::vector<std::u16string> values;
};

// A golden safe's expected content: the password and the entries in list order.
struct Expected {
    std::u16string password;
    std::vector<ExpectedEntry> entries;
};

// UTF-8 (as the expected files are written) to UTF-16, with \uXXXX and \\ escapes.
std::u16string Decoded(std::string_view text) {
    std::u16string units;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            units.push_back(u'\\');
            i += 2;
            continue;
        }
        if (text[i] == '\\' && i + 5 < text.size() && text[i + 1] == 'u') {
            units.push_back(
                static_cast<char16_t>(std::stoul(std::string(text.substr(i + 2, 4)), nullptr, 16)));
            i += 6;
            continue;
        }
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        i += length;
        if (point >= 0x10000) {
            units.push_back(static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(point));
        }
    }
    return units;
}

// Reads NAME.entries beside the golden safe: "password X", then per entry "entry TYPE", "code X"
// and "value X" lines; "#" starts a comment.
std::optional<Expected> ReadExpected(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        return std::nullopt;
    }
    Expected expected;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const std::size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::u16string value =
            space == std::string::npos ? std::u16string() : Decoded(line.substr(space + 1));
        if (key == "password") {
            expected.password = value;
        } else if (key == "entry") {
            expected.entries.push_back({std::stoul(line.substr(space + 1)), {}, {}});
        } else if (key == "code" && !expected.entries.empty()) {
            expected.entries.back().code = value;
        } else if (key == "value" && !expected.entries.empty()) {
            expected.entries.back().values.push_back(value);
        } else {
            ADD_FAILURE() << file << ": cannot read the line " << line;
        }
    }
    return expected;
}

// The entries of the expected content in a store of the default types.
void Fill(const Expected& expected, model::EntryStore& store) {
    for (const ExpectedEntry& row : expected.entries) {
        model::Entry entry = store.MakeEntry(row.type);
        ASSERT_EQ(entry.values.size(), row.values.size()) << "values of a type " << row.type;
        for (std::size_t i = 0; i < row.values.size(); ++i) {
            entry.values.Set(i, row.values[i]);
        }
        entry.SetCode(row.code);
        store.Append(std::move(entry));
    }
}

struct GoldenCase {
    const char* name;   // tests/data/golden/NAME.vlt and NAME.entries
    const char* magic;  // the form's first four bytes
    bool strong;
};

void PrintTo(const GoldenCase& row, std::ostream* out) {
    *out << row.name;
}

class GoldenSafeTest : public testing::TestWithParam<GoldenCase> {
  protected:
    GoldenSafeTest() {
        store_.BuildDefaultTypes(testing_support::NumberedPack(u"us"));
        written_.BuildDefaultTypes(testing_support::NumberedPack(u"us"));
    }
    static std::filesystem::path Golden(const char* extension) {
        return TestData(std::string("golden/") + GetParam().name + extension);
    }
    // The golden safe copied into the test's folder, so that nothing is made beside the kept one.
    std::filesystem::path Copy() const {
        const std::filesystem::path copy = folder_ / "golden.vlt";
        testing_support::WriteBytes(copy, ReadBytes(Golden(".vlt")));
        return copy;
    }

    TempFolder folder_;
    model::EntryStore store_;
    model::EntryStore written_;
};

TEST_P(GoldenSafeTest, ReadsAsTheEntriesKeptBesideIt) {
    const std::optional<Expected> expected = ReadExpected(Golden(".entries"));
    ASSERT_TRUE(expected.has_value()) << Golden(".entries");
    ASSERT_FALSE(expected->entries.empty());
    const std::vector<std::uint8_t> bytes = ReadBytes(Golden(".vlt"));
    ASSERT_GE(bytes.size(), 4U);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), GetParam().magic);

    if (GetParam().strong) {
        ASSERT_EQ(model::LoadStrongStore(store_, Copy(), expected->password), safe::kStrongOk);
    } else {
        safe::SecretText password;
        ASSERT_EQ(model::LoadStore(store_, Copy(), password), 0);
        EXPECT_EQ(password.view(), expected->password);
    }
    ASSERT_EQ(store_.EntryCount(), expected->entries.size());
    for (std::size_t i = 0; i < expected->entries.size(); ++i) {
        const model::Entry& entry = store_.EntryAt(i);
        const ExpectedEntry& row = expected->entries[i];
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(entry.typeIndex, static_cast<int>(row.type));
        EXPECT_EQ(entry.code(), row.code);
        ASSERT_EQ(entry.values.size(), row.values.size());
        for (std::size_t field = 0; field < row.values.size(); ++field) {
            EXPECT_EQ(entry.values[field], row.values[field]) << "field " << field;
        }
    }
}

TEST_P(GoldenSafeTest, TheWriterGivesTheSameBytesOrForTheStrongFormTheSameHeaderMarks) {
    const std::optional<Expected> expected = ReadExpected(Golden(".entries"));
    ASSERT_TRUE(expected.has_value());
    Fill(*expected, written_);
    const std::filesystem::path file = folder_ / "written.vlt";
    const std::vector<std::uint8_t> golden = ReadBytes(Golden(".vlt"));
    if (!GetParam().strong) {
        ASSERT_EQ(model::SaveStore(written_, file, safe::SecretText(expected->password)), 0);
        EXPECT_EQ(ReadBytes(file), golden);
        return;
    }
    // A strong save has a fresh salt and nonce: only its marks and its length are fixed. The
    // golden file is of the first version, whose plain text is the text form alone.
    model::StoreText text;
    ASSERT_EQ(text.Prepare(written_), 0);
    ASSERT_EQ(safe::WriteStrongSafeFile(
                  file, [&text]() -> const safe::TextSource* { return &text; }, expected->password,
                  folder_.environment(), safe::kStrongFirstVersion),
              0);
    const std::vector<std::uint8_t> bytes = ReadBytes(file);
    ASSERT_EQ(bytes.size(), golden.size());
    EXPECT_EQ(std::vector(bytes.begin(), bytes.begin() + 24),
              std::vector(golden.begin(), golden.begin() + 24));
    EXPECT_EQ(std::vector(bytes.begin() + 64, bytes.begin() + 72),
              std::vector(golden.begin() + 64, golden.begin() + 72));
    // The store's own save writes the newest version with the same marks around its number.
    ASSERT_EQ(model::SaveStrongStore(written_, file, expected->password, folder_.environment()), 0);
    const std::vector<std::uint8_t> newest = ReadBytes(file);
    ASSERT_GE(newest.size(), std::size_t{72});
    EXPECT_EQ(std::vector(newest.begin(), newest.begin() + 4),
              std::vector(golden.begin(), golden.begin() + 4));
    EXPECT_EQ(newest[4], safe::kStrongVersion & 0xFF);
    EXPECT_EQ(std::vector(newest.begin() + 6, newest.begin() + 24),
              std::vector(golden.begin() + 6, golden.begin() + 24));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, GoldenSafeTest,
    testing::Values(GoldenCase{"jwcc", "JWCC", false}, GoldenCase{"jwnc", "JWNC", false},
                    GoldenCase{"jwnn", "JWNN", false}, GoldenCase{"vlts", "VLTS", true}),
    [](const testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

}  // namespace
