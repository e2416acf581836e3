// SPDX-License-Identifier: GPL-3.0-or-later
// The KeePass XML export read by KeePassXC itself: its command-line tool imports the file into a
// database and shows every password and code back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CliRunner.h"
#include "SafeFiles.h"
#include "model/KeyFields.h"

namespace cli_test {
namespace {

// keepassxc-cli on the PATH; empty when it is not installed.
std::filesystem::path KeePassXcCli() {
    // With PATH unset only /usr/bin is searched. The folders are tried in PATH order and the first
    // executable match wins, as it would in a shell.
    const char* path = std::getenv("PATH");
    std::stringstream folders(path == nullptr ? "/usr/bin" : path);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / "keepassxc-cli";
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

// The type names of the English pack, which the export names its groups by.
const std::vector<std::string> kGroups = {"Login",       "Website",       "Bank account",
                                          "Credit card", "Email account", "PIN",
                                          "License",     "ID document"};

TEST(KeePassXcTest, KeePassXcImportsTheXmlExportWithEveryPasswordAndCode) {
    const std::filesystem::path keepassxc = KeePassXcCli();
    // Without the tool the test is skipped, except where the CI variable is set. There the
    // assertion fails instead, so a build machine cannot quietly lose this check.
    if (keepassxc.empty()) {
        // CI installs it through build.sh; elsewhere it may be missing.
        ASSERT_EQ(std::getenv("CI"), nullptr) << "keepassxc-cli is not installed";
        GTEST_SKIP() << "keepassxc-cli is not installed";
    }
    const Workspace space;
    // One entry for each type index from 0 to 7, with the values in the field order of that type.
    // The first value is the title and later serves as the entry's name in the database. The
    // passwords hold characters that XML must escape (&, <, >, quotes) and Cyrillic letters, so an
    // escaping or encoding mistake shows up as a changed password.
    const std::vector<SampleEntry> entries = {
        {0, u"", {u"Mail", u"jo", u"p&<w\"1'"}},
        {1, u"c\u00f6de", {u"Shop", u"https://shop.example", u"me", u"\u043f\u0430\u0440", u"n"}},
        {2, u"", {u"Bank", u"B", u"H", u"123", u"456", u"id", u"b>pin"}},
        {3, u"", {u"Card", u"4111", u"A B", u"12/30", u"987", u"0000"}},
        {4, u"c\u00f6de", {u"Inbox", u"a@b.example", u"u", u"mail pw", u"imap", u"smtp"}},
        {5, u"", {u"Door", u"2468"}},
        {6, u"k", {u"Editor", u"Edit", u"KEY-1", u"Jane", u"2020"}},
        {7, u"", {u"Passport", u"X1", u"N", u"Office", u"2020", u"2030"}},
    };
    WriteSafe(space / "safe.vlt", entries, u"");
    RunInput codes;
    // The safe itself has an empty password, so only codes are given. Three entries carry a code
    // but two lines are enough, because entries 1 and 4 share the same one.
    codes.secrets = "c\u00f6de\nk\n";
    const RunResult exported =
        RunTool({"export", (space / "safe.vlt").string(), "--format", "keepass-xml", "-o",
                 (space / "out.xml").string(), "--password-fd", "3"},
                space.home(), codes);
    ASSERT_EQ(exported.status, 0) << exported.err;

    RunInput newPassword;
    newPassword.program = keepassxc;
    // The new database password is asked for twice, so "kp" is given on two lines; the show
    // command below needs it once. The -t 100 asks for a short key derivation, which keeps the
    // repeated opening of the database quick.
    newPassword.standardInput = "kp\nkp\n";
    const RunResult imported = RunTool({"import", "-q", "-p", "-t", "100",
                                        (space / "out.xml").string(), (space / "db.kdbx").string()},
                                       space.home(), newPassword);
    ASSERT_EQ(imported.status, 0) << imported.err << imported.out;

    for (const SampleEntry& entry : entries) {
        SCOPED_TRACE(Utf8(entry.values[0]));
        RunInput password;
        password.program = keepassxc;
        password.standardInput = "kp\n";
        // KeePassXC addresses an entry as group/title. Type 0 with the title "Mail" becomes
        // "Login/Mail", so the order of kGroups must match the type indexes. An index past its end
        // makes at() throw.
        const std::string path =
            kGroups.at(static_cast<std::size_t>(entry.type)) + "/" + Utf8(entry.values[0]);
        const RunResult shown = RunTool({"show", "-q", "-s", "-a", "Password", "-a",
                                         "Varnholt code", (space / "db.kdbx").string(), path},
                                        space.home(), password);
        ASSERT_EQ(shown.status, 0) << shown.err;
        // KeyFieldsOf tells which value of the type is its password. The result is dereferenced
        // unchecked, so a type added to the samples must have key fields with a secret.
        const auto secret = static_cast<std::size_t>(model::KeyFieldsOf(entry.type)->secret);
        // The attributes come back one per line in the order of the -a options: password first,
        // then code. An entry without a code therefore still expects an empty second line.
        EXPECT_EQ(shown.out, Utf8(entry.values[secret]) + "\n" + Utf8(entry.code) + "\n");
    }
}

}  // namespace
}  // namespace cli_test
