// SPDX-License-Identifier: GPL-3.0-or-later
#include "pack_file/MenuSource.h"
#include "pack_file/PackFile.h"
#include "pack_file/PackTable.h"
#include "pack_file/ResourcePack.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

// The folder of this test binary, where the build puts the packs.
QString BuiltFolder() {
    // On Linux /proc/self/exe links to the running executable, so no QCoreApplication is needed to
    // find the folder. read_symlink throws if the link cannot be read.
    return QString::fromStdString(
        std::filesystem::read_symlink("/proc/self/exe").parent_path().string());
}

// The code "us" gives the path of vlt_lus.rcc in that folder.
QString BuiltPack(const char* code) {
    return BuiltFolder() + u'/' + pack_file::PackFileName(QString::fromLatin1(code));
}

// The lookup by index has a fallback instead of an error: 2, just past the last known index, a
// negative number and a huge one all give "us".
TEST(LanguageCode, KnownIndexesGiveTheirCodeAndAnyOtherGivesUs) {
    const std::pair<int, const char*> cases[] = {{0, "us"},  {1, "de"}, {2, "us"},
                                                 {-1, "us"}, {5, "us"}, {1 << 30, "us"}};
    for (const auto& [index, code] : cases) {
        EXPECT_EQ(pack_file::LanguageCode(index), QString::fromLatin1(code)) << index;
    }
}

// The way back has no fallback. An unknown code gives no index rather than 0, so a caller can tell
// it from "us", and the comparison heeds case and the whole text.
TEST(LanguageIndexOf, OnlyTheKnownCodesAsWrittenHaveAnIndex) {
    const std::pair<const char*, std::optional<int>> cases[] = {{"us", 0},
                                                                {"de", 1},
                                                                {"DE", std::nullopt},
                                                                {"fr", std::nullopt},
                                                                {"", std::nullopt},
                                                                {"usa", std::nullopt}};
    for (const auto& [code, index] : cases) {
        EXPECT_EQ(pack_file::LanguageIndexOf(QString::fromLatin1(code)), index) << code;
    }
}

TEST(PackFileName, EveryKnownCodeNamesAFileThatThePatternFindsAndThatCarriesItsCode) {
    EXPECT_EQ(pack_file::PackFileName(QStringLiteral("us")), QStringLiteral("vlt_lus.rcc"));
    // The regular expression made from a wildcard is anchored at both ends, so a name must match
    // as a whole and not just contain a match.
    const QRegularExpression pattern(
        QRegularExpression::wildcardToRegularExpression(pack_file::PackFilePattern()));
    for (const char16_t* known : pack_file::kLanguageCodes) {
        const QString code = QString::fromUtf16(known);
        const QString name = pack_file::PackFileName(code);
        EXPECT_TRUE(pattern.match(name).hasMatch()) << name.toStdString();
        EXPECT_EQ(pack_file::CodeOfPackFile(name), code);
    }
    // Each name breaks one part of the form: something after the ending, a code of three letters,
    // no "l" before the code, something before the prefix.
    for (const char* other : {"vlt_lus.rcc.old", "vlt_lusa.rcc", "vlt_us.rcc", "xvlt_lus.rcc"}) {
        EXPECT_FALSE(pattern.match(QString::fromLatin1(other)).hasMatch()) << other;
    }
}

TEST(ProgramFolders, AreTheProgramsFolderThenTheInstalledDataFolder) {
    // The order matters, as FindPack takes the first folder that serves. The second folder hangs
    // off the parent of the first: /opt/vlt leads to /opt and so to /opt/share/varnholt.
    const QStringList expected{QStringLiteral("/opt/vlt"), QStringLiteral("/opt/share/varnholt")};
    // ProgramFolders takes the path of the program file and ProgramFoldersOf the folder itself;
    // for the same program both must give the same list.
    EXPECT_EQ(pack_file::ProgramFolders(QStringLiteral("/opt/vlt/varnholt")), expected);
    EXPECT_EQ(pack_file::ProgramFoldersOf(QStringLiteral("/opt/vlt")), expected);
    EXPECT_EQ(pack_file::ProgramFolders(QStringLiteral("varnholt")), QStringList())
        << "a program file without a folder has none";
    EXPECT_EQ(pack_file::ProgramFolders(QString()), QStringList());
}

TEST(FindPack, TakesTheFirstFolderWhosePackLoadsAndStopsThere) {
    struct Case {
        const char* name;
        QStringList loadable;  // the paths the loader takes
        std::optional<QString> found;
        QStringList tried;
    };
    // The paths FindPack should build from the folders /a and /b and the code "de".
    const QString first = QStringLiteral("/a/vlt_lde.rcc");
    const QString second = QStringLiteral("/b/vlt_lde.rcc");
    const Case cases[] = {
        {"first", {first, second}, first, {first}},
        {"second", {second}, second, {first, second}},
        {"none", {}, std::nullopt, {first, second}},
    };
    for (const Case& row : cases) {
        QStringList tried;
        const std::optional<QString> found =
            pack_file::FindPack({QStringLiteral("/a"), QStringLiteral("/b")}, QStringLiteral("de"),
                                [&](const QString& path) {
                                    // The path is noted before the answer is given, so `tried`
                                    // shows the order of the search and where it stopped. In the
                                    // row "first" both packs would load, yet only /a may be tried.
                                    tried << path;
                                    return row.loadable.contains(path);
                                });
        EXPECT_EQ(found, row.found) << row.name;
        EXPECT_EQ(tried, row.tried) << row.name;
    }
}

TEST(ResourcePack, LoadsABuiltPacksTextsMenusAndPictures) {
    pack_file::ResourcePack pack;
    ASSERT_TRUE(pack.Load(BuiltPack("us")));
    EXPECT_TRUE(pack.IsLoaded());
    EXPECT_TRUE(pack.HasStringTable());
    // Text 34021 differs between the packs, "English" here and "Deutsch" in the German one, so it
    // also tells which pack answers.
    EXPECT_EQ(pack.Text(34021), QStringLiteral("English"));
    EXPECT_EQ(pack.Texts().at(34021), QStringLiteral("English"));
    // A number the pack does not have gives no value, which differs from a text that is empty.
    EXPECT_EQ(pack.Text(1), std::nullopt);
    EXPECT_FALSE(pack.MenuBar().empty());
    // The path must lead to a picture that can be opened while the pack is loaded.
    EXPECT_TRUE(QFile::exists(pack.PicturePath(158)));
    // After Unload the same queries must give their empty answers instead of what was loaded
    // before.
    pack.Unload();
    EXPECT_FALSE(pack.IsLoaded());
    EXPECT_EQ(pack.Text(34021), std::nullopt);
    EXPECT_TRUE(pack.MenuBar().empty());
    EXPECT_EQ(pack.PicturePath(158), QString());
}

TEST(ResourcePack, TwoPacksLoadedAtOnceKeepTheirOwnTexts) {
    pack_file::ResourcePack english;
    pack_file::ResourcePack german;
    ASSERT_TRUE(english.Load(BuiltPack("us")));
    ASSERT_TRUE(german.Load(BuiltPack("de")));
    EXPECT_EQ(english.Text(34021), QStringLiteral("English"));
    EXPECT_EQ(german.Text(34021), QStringLiteral("Deutsch"));
    // Registered resources share one tree in the process, so equal paths would let one pack's
    // picture hide the other's.
    EXPECT_NE(english.PicturePath(158), german.PicturePath(158));
}

TEST(ResourcePack, AFileThatIsNoPackDoesNotLoadAndLeavesNothingLoaded) {
    QTemporaryDir folder;
    const QString notPack = folder.path() + QStringLiteral("/vlt_lus.rcc");
    {
        // The block closes the file, so that its bytes are on disk before Load reads it.
        QFile file(notPack);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_GT(file.write("not a resource file"), 0);
    }
    pack_file::ResourcePack pack;
    // A good pack is loaded first, so the first failing Load must also drop what was there. The
    // later paths start from a pack that is already empty.
    ASSERT_TRUE(pack.Load(BuiltPack("us")));
    // Three ways to fail: a file with the wrong content, a folder and a path where nothing exists.
    for (const QString& path : {notPack, folder.path(), folder.path() + QStringLiteral("/none")}) {
        EXPECT_FALSE(pack.Load(path)) << path.toStdString();
        EXPECT_FALSE(pack.IsLoaded());
        EXPECT_FALSE(pack.HasStringTable());
        EXPECT_EQ(pack.Text(34021), std::nullopt);
    }
}

TEST(PackTable, ReadsNumberedTextsWithEscapesAndSkipsWhatDoesNotFit) {
    // The lines cover a comment, a Windows line end, escapes, an empty text, a missing blank after
    // the equals sign, a key that is no number, a line without an equals sign and a text that has
    // one itself.
    const QByteArray source =
        "# comment\n"
        "34050 = Varnholt\r\n"
        "34051 = two\\nlines \\\\ and a tab\\t\n"
        "34052 = \n"
        "34053 =no space\n"
        "not a number = x\n"
        "34054 missing equals\n"
        "34055 = K\xc3\xa4se = cheese\n";
    const std::map<int, QString> table = pack_file::ParseStringTable(source);
    EXPECT_EQ(table.at(34050), QStringLiteral("Varnholt"));
    // In the source the escape is a backslash and an "n", as the C++ literal doubles the
    // backslash. The parser makes a line break of it, and one backslash of two.
    EXPECT_EQ(table.at(34051), QStringLiteral("two\nlines \\ and a tab\t"));
    // An empty text keeps its entry; at() would throw if the line had been skipped.
    EXPECT_EQ(table.at(34052), QString());
    EXPECT_EQ(table.at(34053), QStringLiteral("no space"));
    // Only the first equals sign splits the line, and the bytes are read as UTF-8.
    EXPECT_EQ(table.at(34055), QString::fromUtf8("K\xc3\xa4se = cheese"));
    // Five of the eight lines count; the comment, the key that is no number and the line without
    // an equals sign are skipped without an error.
    EXPECT_EQ(table.size(), 5U);
}

TEST(MenuSource, ReadsMenusWithItemsAndSeparators) {
    // Besides two good menus the source has an item whose command is no number and an item between
    // the menus. Both are to be dropped without harm to the lines around them.
    const QByteArray source =
        "menu &File\n"
        "  item 57600 &New\n"
        "  separator\n"
        "  item 32778 E&xit\n"
        "  item bad Broken\n"
        "end\n"
        "item 1 outside any menu\n"
        "menu &Help\n"
        "  item 32789 &About Varnholt\n"
        "  check 32813 &Strong\n"
        "end\n";
    const std::vector<pack_file::MenuDefinition> menus = pack_file::ParseMenuBar(source);
    ASSERT_EQ(menus.size(), 2U);
    EXPECT_EQ(menus[0].title, QStringLiteral("&File"));
    // New, the separator and Exit; the broken item leaves no gap.
    ASSERT_EQ(menus[0].items.size(), 3U);
    EXPECT_EQ(menus[0].items[0].command, 57600);
    EXPECT_EQ(menus[0].items[0].text, QStringLiteral("&New"));
    // A separator takes a place in the list like an item, so Exit stands at index 2.
    EXPECT_TRUE(menus[0].items[1].separator);
    EXPECT_EQ(menus[0].items[2].command, 32778);
    ASSERT_EQ(menus[1].items.size(), 2U);
    EXPECT_EQ(menus[1].items[0].text, QStringLiteral("&About Varnholt"));
    // The word "check" in place of "item" is what makes an entry checkable.
    EXPECT_FALSE(menus[1].items[0].checkable);
    EXPECT_EQ(menus[1].items[1].command, 32813);
    EXPECT_TRUE(menus[1].items[1].checkable);
    EXPECT_EQ(menus[0].items[0].shortcut, QString()) << "a text without a tab has no shortcut";
}

// The text after a tab is the item's shortcut; a file without any stays as it was.
TEST(MenuSource, ReadsAShortcutAfterATabInAnItemsText) {
    // The tab is written as a backslash and a "t" in the source, not as a raw tab character.
    const QByteArray source =
        "menu &File\n"
        "  item 57601 &Open…\\tCtrl+O\n"
        "  item 32777 Save &As… \\t Ctrl+Shift+S \n"
        "  check 32813 &Strong\\t\n"
        "  item 32778 E&xit\\tCtrl+Q\\textra\n"
        "end\n";
    const std::vector<pack_file::MenuDefinition> menus = pack_file::ParseMenuBar(source);
    ASSERT_EQ(menus.size(), 1U);
    ASSERT_EQ(menus[0].items.size(), 4U);
    struct Expected {
        const char* text;
        const char* shortcut;
    };
    // Blanks around the tab belong to neither part, and a tab with nothing after it gives an empty
    // shortcut. Only the first tab splits: the second one stays in the shortcut, as in "Ctrl+Q",
    // tab, "extra".
    const Expected expected[] = {{"&Open…", "Ctrl+O"},
                                 {"Save &As…", "Ctrl+Shift+S"},
                                 {"&Strong", ""},
                                 {"E&xit", "Ctrl+Q\textra"}};
    for (std::size_t i = 0; i < 4; ++i) {
        // The ellipsis is outside Latin-1, so the expected texts are read as UTF-8.
        EXPECT_EQ(menus[0].items[i].text, QString::fromUtf8(expected[i].text)) << i;
        EXPECT_EQ(menus[0].items[i].shortcut, QString::fromUtf8(expected[i].shortcut)) << i;
    }
    EXPECT_TRUE(menus[0].items[2].checkable);
}

}  // namespace
