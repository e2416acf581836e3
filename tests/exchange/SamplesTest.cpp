// SPDX-License-Identifier: GPL-3.0-or-later
// Small sample files of every format an import reads, written after each format's public
// documentation: the format told by content, the entries each gives and what it names as lost.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <QString>

#include "exchange/Import.h"

#ifndef VARNHOLT_SAMPLES
#error "VARNHOLT_SAMPLES must name the folder of the sample files"
#endif

namespace {

using ::testing::HasSubstr;

// An entry as it lands in the safe: type index and values, line breaks marked.
struct Landed {
    // Index of the type in the store that DefaultStore builds.
    int type = 0;
    std::vector<std::u16string> values;

    // Compares the type and all values in order, which lets a whole list of entries be checked in
    // one step.
    bool operator==(const Landed& other) const = default;
};

// GoogleTest uses this to show a failed comparison in readable form.
void PrintTo(const Landed& entry, std::ostream* out) {
    *out << "{" << entry.type;
    for (const std::u16string& value : entry.values) {
        *out << ", \"";
        for (const char16_t unit : value) {
            if (unit >= 0x20 && unit < 0x7F) {
                *out << static_cast<char>(unit);
            } else {
                *out << "\\u" << std::hex << static_cast<int>(unit) << std::dec;
            }
        }
        *out << "\"";
    }
    *out << "}";
}

// Binary mode hands the line endings on unchanged, which matters to a reader of CSV. A file that
// cannot be opened gives an empty string, which the sample test rejects before it goes on.
std::string ReadSample(const std::string& name) {
    std::ifstream file(std::string(VARNHOLT_SAMPLES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

model::EntryStore DefaultStore() {
    model::EntryStore store;
    // Each text contains its own number, so different texts stay distinct and no language pack is
    // needed.
    store.BuildDefaultTypes(
        [](int number) { return u"text " + QString::number(number).toStdU16String(); });
    return store;
}

struct SampleCase {
    const char* file;
    exchange::ImportFormat format;
    // In the order of the file, since the lists are compared item by item.
    std::vector<Landed> entries;
    // The complete text of DescribeLosses; empty when the import lost nothing.
    std::string losses;
};

// Stands where a note had a line break, so a note of several lines is expected as one value with
// marks in it.
const std::u16string kMark = u"\u21B5";

// Takes every sample through the whole import: tell the format, read the entries, turn each into
// an entry of the store, then compare the values and the losses. The assertions stop at the first
// step that fails, because each step needs the result of the one before.
TEST(SamplesTest, EachSampleIsToldByContentAndGivesItsEntries) {
    using exchange::ImportFormat;
    // The rows also show which type an entry becomes. In keepass2.csv, Router has only a name, a
    // user and a password and lands as type 0 with three values. Shop has an address and a note as
    // well and lands as type 1 with five. Fields without a place of their own are added to the
    // note on separate lines and counted in the losses, like the one-time password address in
    // keepassxc.csv.
    const std::vector<SampleCase> cases = {
        {"keepassxc.csv",
         ImportFormat::kPasswordCsv,
         {{1, {u"Forum", u"https://forum.example.org", u"alice", u"f0rum!", u""}},
          {1,
           {u"Bank", u"https://bank.example.com/login", u"alice.b", u"b@nk, safe",
            u"Branch: Main St." + kMark + u"Call before noon" + kMark +
                u"TOTP: otpauth://totp/Bank:alice?secret=JBFHX9CSUMMI2IFV"}}},
         "1 groups, 1 fields put into the note"},
        {"keepass2.csv",
         ImportFormat::kPasswordCsv,
         {{0, {u"Router", u"admin", u"r0uter"}},
          {1, {u"Shop", u"https://shop.example", u"bob", u"sh0p\"pw", u"Loyalty card 1234"}}},
         ""},
        {"1password.csv",
         ImportFormat::kPasswordCsv,
         {{1, {u"Mail", u"https://mail.example.com", u"carol@example.com", u"m4il", u""}},
          {1,
           {u"Cloud", u"https://cloud.example.net", u"carol", u"cl0ud",
            u"2FA enabled" + kMark + u"OTPAuth: otpauth://totp/Cloud?secret=GEZDGNBV"}}},
         "2 entries' tags, 1 fields put into the note"},
        {"chrome.csv",
         ImportFormat::kPasswordCsv,
         {{1,
           {u"accounts.example.com", u"https://accounts.example.com/signin", u"dave", u"d4ve",
            u""}},
          {1,
           {u"news.example.org", u"https://news.example.org/", u"dave2", u"n3ws",
            u"weekly, paid"}}},
         ""},
        {"edge.csv",
         ImportFormat::kPasswordCsv,
         {{1, {u"login.example.net", u"https://login.example.net/", u"erin", u"3rin", u""}}},
         ""},
        {"firefox.csv",
         ImportFormat::kPasswordCsv,
         {{1, {u"www.example.com", u"https://www.example.com", u"frank", u"fr4nk", u""}},
          {1,
           {u"intranet.example.com", u"https://intranet.example.com:8443", u"frank.w", u"1ntr4",
            u""}}},
         ""},
        {"lastpass.csv",
         ImportFormat::kPasswordCsv,
         {{1,
           {u"Example", u"https://www.example.org", u"grace", u"gr4ce",
            u"Security question: blue"}},
          {1, {u"Locker", u"", u"", u"", u"Locker code 4711" + kMark + u"second shelf"}}},
         "2 groups"},
        {"bitwarden.csv",
         ImportFormat::kPasswordCsv,
         {{1,
           {u"Twitter", u"https://twitter.example", u"heidi", u"h31di",
            u"login_totp: otpauth://totp/x?secret=ABC" + kMark + u"Recovery: 1234-5678" + kMark +
                u"PIN: 0000"}},
          {1, {u"Wifi", u"", u"", u"", u"SSID home, key on router"}}},
         "1 groups, 3 fields put into the note"},
        {"bitwarden.json",
         ImportFormat::kBitwardenJson,
         {{1,
           {u"Example Login", u"https://login.example.com", u"ivan", u"iv4n",
            u"URL: https://m.example.com" + kMark + u"Account ID: A-17"}},
          {1, {u"Alarm", u"", u"", u"", u"Code 2580" + kMark + u"change yearly"}},
          {3, {u"Visa", u"4111111111111111", u"Ivan Petrov", u"7/2029", u"123", u""}},
          {7, {u"Passport", u"P1234567", u"Mr Ivan Petrov", u"", u"", u""}}},
         "1 groups, 2 fields put into the note, 2 fields with no place, 1 history versions"},
        {"keepass2.xml",
         ImportFormat::kKeePassXml,
         {{0, {u"Router", u"admin", u"r0ut3r"}},
          {1,
           {u"Forum & Chat", u"https://forum.example.org", u"judy", u"<ju>dy",
            u"line one" + kMark + u"line two" + kMark + u"Security answer: blue"}}},
         "1 entries' tags, 1 attachments, 1 groups, 1 fields put into the note, 1 history "
         "versions"},
        {"varnholt.json", ImportFormat::kJson, {{5, {u"Door", u"2468"}}}, ""},
        {"varnholt.csv", ImportFormat::kCsv, {{0, {u"Mail", u"kim", u"k1m"}}}, ""},
    };
    const model::EntryStore store = DefaultStore();
    // The callback answers -1 whatever text it is given, so no expected entry relies on a match
    // from it.
    const exchange::ImportTypes types{store, [](std::u16string_view) { return -1; }};
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string text = ReadSample(c.file);
        // A missing sample is reported here rather than as an unknown format.
        ASSERT_FALSE(text.empty());
        std::string error;
        // Only the content is passed, not the file's name, so the extension cannot help to tell
        // the format.
        const std::optional<ImportFormat> format = exchange::DetectImportFormat(text, error);
        ASSERT_TRUE(format.has_value()) << error;
        EXPECT_EQ(*format, c.format);
        exchange::ImportBatch batch;
        ASSERT_TRUE(exchange::ReadImport(text, *format, types, batch, error)) << error;
        // The message is built only when the check fails, that is when the list has a first item
        // to show.
        EXPECT_TRUE(batch.skipped.empty()) << batch.skipped.front().what;
        std::vector<Landed> landed;
        for (exchange::ImportedEntry& imported : batch.entries) {
            model::Entry entry;
            std::size_t changed = 0;
            std::string problem;
            ASSERT_TRUE(exchange::MakeImportedEntry(imported, store, entry, changed, problem))
                << problem;
            Landed one{entry.typeIndex, {}};
            for (const std::u16string_view value : entry.values) {
                // Copied into strings of their own, since the values are views and the entry ends
                // with this pass of the loop.
                one.values.emplace_back(value);
            }
            landed.push_back(std::move(one));
        }
        // Fails on a missing, additional or reordered entry as well as on a wrong value.
        EXPECT_EQ(landed, c.entries);
        EXPECT_EQ(exchange::DescribeLosses(batch.losses), c.losses);
    }
}

// Each refusal must give its own reason, so a fragment of the message is checked along with the
// missing result.
TEST(SamplesTest, AFileItCannotTellSaysWhy) {
    struct Refused {
        const char* name;
        std::string text;
        std::string says;
    };
    // The length is given because the text contains zero bytes, at which a plain C string would
    // end. Two bytes of byte order mark and four letters of two bytes each make 10.
    const std::string utf16("\xFF\xFEn\0a\0m\0e\0", 10);
    const std::vector<Refused> cases = {
        {"semicolons", ReadSample("semicolon.csv"), "separated by \";\""},
        {"UTF-16", utf16, "UTF-16"},
        {"other columns", ReadSample("unknown.csv"), "KeePass 2 XML, Bitwarden's unencrypted JSON"},
        {"other XML", "<html><body/></html>", "cannot tell"},
        {"other JSON", "{\"passwords\": []}", "cannot tell"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(exchange::DetectImportFormat(c.text, error).has_value());
        EXPECT_THAT(error, HasSubstr(c.says));
    }
    exchange::ImportBatch batch;
    std::string error;
    // The reader is called directly, without telling the format first. The encrypted flag alone
    // must cause the refusal, with a message that says so, although the list of items is empty and
    // could be read without trouble.
    EXPECT_FALSE(
        exchange::ReadBitwardenJsonImport(R"({"encrypted": true, "items": []})", batch, error));
    EXPECT_THAT(error, HasSubstr("encrypted Bitwarden export"));
}

}  // namespace
