// SPDX-License-Identifier: GPL-3.0-or-later
// The names table of the packs (packs/names.tsv) held against the packs built beside the test.
#include "pack_file/PackFile.h"
#include "pack_file/PackTable.h"
#include "packs/PackNames.h"
#include "platform/Dialog.h"
#include "settings/LanguagePack.h"
#include "tests/support/TestPlatform.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QResource>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

using testing_support::TestPlatform;

// The string table of a built pack, read from its resource file.
std::map<int, QString> BuiltStringTable(const QString& code) {
    // The packs are looked up in the folder of the running test binary, not in the current
    // directory.
    const QString file =
        QCoreApplication::applicationDirPath() + u'/' + pack_file::PackFileName(code);
    // A root per code keeps the packs apart in Qt's process-wide resource tree: the text file of
    // "us" is read at :/names-test-us/strings.txt.
    const QString root = QStringLiteral("/names-test-") + code;
    // The failure is recorded without a fatal assertion, which cannot be used in a function that
    // returns a value. The empty table then makes the caller report the names as missing too.
    if (!QResource::registerResource(file, root)) {
        ADD_FAILURE() << "cannot read " << file.toStdString();
        return {};
    }
    QFile strings(u':' + root + QStringLiteral("/strings.txt"));
    std::map<int, QString> table;
    if (strings.open(QIODevice::ReadOnly)) {
        table = pack_file::ParseStringTable(strings.readAll());
    }
    QResource::unregisterResource(file, root);
    return table;
}

TEST(PackNames, NoTwoNamesShareANumber) {
    std::map<int, std::string_view> texts;
    for (const auto& [text, name] : packs::kAllTexts) {
        // emplace leaves an entry that is already there untouched, so on a clash `at` points to
        // the earlier name and the message can show both.
        const auto [at, added] = texts.emplace(packs::Number(text), name);
        EXPECT_TRUE(added) << name << " and " << at->second << " share " << at->first;
    }
    // Commands get a map of their own, so a command may have the same number as a text.
    std::map<int, std::string_view> commands;
    for (const auto& [command, name] : packs::kAllCommands) {
        const auto [at, added] = commands.emplace(packs::Number(command), name);
        EXPECT_TRUE(added) << name << " and " << at->second << " share " << at->first;
    }
}

// Each built pack has a text for every name, and every text it has is named.
TEST(PackNames, EveryPackHasTheNamedTextsAndNoOthers) {
    for (const char16_t* code : pack_file::kLanguageCodes) {
        const QString language = QString::fromUtf16(code);
        const std::map<int, QString> table = BuiltStringTable(language);
        std::set<int> named;
        for (const auto& [text, name] : packs::kAllTexts) {
            // The number is noted even if the pack lacks the text; the loop below needs the full
            // set of names.
            named.insert(packs::Number(text));
            const auto found = table.find(packs::Number(text));
            // An empty text counts as missing, although the parser keeps an entry for a line with
            // nothing after the equals sign.
            EXPECT_TRUE(found != table.end() && !found->second.isEmpty())
                << name << " is missing in " << language.toStdString();
        }
        for (const auto& [number, text] : table) {
            EXPECT_TRUE(named.contains(number))
                << "text " << number << " of " << language.toStdString() << " has no name";
        }
    }
}

// The menu bar each pack builds holds exactly the named commands.
TEST(PackNames, EveryPackMenuHoldsTheNamedCommandsAndNoOthers) {
    std::set<int> named;
    for (const auto& [command, name] : packs::kAllCommands) {
        named.insert(packs::Number(command));
    }
    for (int language = 0; language < static_cast<int>(pack_file::kLanguageCodes.size());
         ++language) {
        // Platform, pack and dialog are new in each round, so no menu bar is left over from the
        // language before.
        TestPlatform test;
        settings::LanguagePack pack(test.services());
        pack.SetLanguageIndex(language);
        ASSERT_TRUE(pack.LoadLanguagePack());
        const platform::DialogTemplate empty{905, 100, 100, u"", false, {}};
        platform::Dialog dialog(test.services(), empty);
        pack.RebuildMenuBar(dialog);
        // Fatal, because the loop below dereferences the menu bar.
        ASSERT_NE(dialog.MenuBar(), nullptr);
        std::set<int> found;
        for (QAction* menu : dialog.MenuBar()->actions()) {
            for (QAction* item : menu->menu()->actions()) {
                if (!item->isSeparator()) {
                    // Data that is no number reads as 0. The set holds a command once even if two
                    // menus offer it.
                    found.insert(item->data().toInt());
                }
            }
        }
        EXPECT_EQ(found, named) << "language " << language;
    }
}

}  // namespace
