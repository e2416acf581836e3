// SPDX-License-Identifier: GPL-3.0-or-later
// Import and export in the program, from the user's side: File menu, file chooser, the export's
// warning, the entry codes, and what each command tells afterwards.
#include "packs/PackNames.h"
#include "tests/app/MainWindowFixture.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

using testing_support::Press;
using testing_support::RunMenuCommand;
using testing_support::ScriptedUi;
using testing_support::Type;

// The dialog that asks for an entry's code. Its text box is 1020, and button 1 accepts it.
constexpr int kCodeDialog = 132;

// Fixture for import and export. Its helpers queue answers in the order in which a command asks
// for them, so they are called before RunMenuCommand.
class ExchangeCommands : public testing_support::MainWindowTest {
  protected:
    // Keeps the files of a test inside its own folder.
    QString Path(const QString& name) const { return QDir(test.folder()).filePath(name); }
    // Writes the bytes unchanged: the file isn't opened in text mode, so "\r\n" and zero bytes
    // survive. Any old content is replaced, and the file is closed on return, before the program
    // reads it.
    void WriteText(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Answers the export's warning with the answer, checking that No is its default.
    void AnswerWarning(int answer) {
        test.ui.OnMessage(answer, [this](const platform::MessageRequest& request) {
            EXPECT_EQ(request.text, Text(packs::Text::kExportWarning));
            EXPECT_EQ(request.buttons, platform::MessageButtons::kYesNo);
            EXPECT_EQ(request.defaultAnswer, platform::kAnswerNo);
            EXPECT_EQ(request.icon, platform::MessageIcon::kWarning);
        });
    }
    void AnswerCode(const QString& code) {
        test.ui.OnDialog(kCodeDialog, [code](platform::Dialog& d) {
            Type(d, 1020, code);
            Press(d, 1);
        });
    }
    // The next message must say exactly this.
    void ExpectTold(const QString& text) {
        // The text is captured by value, since callers pass temporaries and the message comes
        // later.
        test.ui.OnMessage(platform::kAnswerOk, [text](const platform::MessageRequest& request) {
            EXPECT_EQ(request.text, text);
        });
    }
};

TEST_F(ExchangeCommands, ImportAddsToTheCurrentSafeAndSaysWhatItCouldNotKeep) {
    const QString source = Path(QStringLiteral("keepassxc.csv"));
    // Three records: Shop with a subgroup, a note of two lines and a TOTP, Router with neither
    // address nor note, and Broken with two columns where the header names ten.
    WriteText(source,
              "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\",\"Icon\","
              "\"Last Modified\",\"Created\"\r\n"
              "\"Root/Web\",\"Shop\",\"me\",\"pw\",\"https://shop.example\",\"two\nlines\","
              "\"otpauth://totp/x\",\"0\",\"\",\"\"\r\n"
              "\"Root\",\"Router\",\"admin\",\"r0\",\"\",\"\",\"\",\"0\",\"\",\"\"\r\n"
              "\"Root\",\"Broken\"\r\n");
    RememberFile(WriteSafe(QStringLiteral("mine.vlt"), {{5, {u"Door", u"1234"}, u""}}));
    Run(QString(), [&](app::CMainDialog& main) {
        test.ui.OnFileChooser(
            source, [this](ScriptedUi::FileMode mode, const platform::FileRequest& request) {
                EXPECT_EQ(mode, ScriptedUi::FileMode::kOpen);
                EXPECT_EQ(request.caption, Text(packs::Text::kImportTitle));
                EXPECT_EQ(request.filter, Text(packs::Text::kImportFilter));
            });
        // The counts follow from the file: two entries taken, Broken skipped, one note with marked
        // line breaks, one group lost, as Router's plain "Root" doesn't count, and one extra field
        // moved into a note.
        ExpectTold(QStringList{
            pack.PackText(packs::Text::kImported, {source, QStringLiteral("2")}),
            pack.PackText(packs::Text::kImportSkipped, {QStringLiteral("1")}),
            pack.PackText(packs::Text::kImportMarkedBreaks, {QStringLiteral("1")}),
            Text(packs::Text::kNotKept),
            QStringLiteral("- ") + pack.PackText(packs::Text::kLostGroups, {QStringLiteral("1")}),
            QStringLiteral("- ") +
                pack.PackText(packs::Text::kLostNoteFields, {QStringLiteral("1")})}
                       .join(u'\n'));
        RunMenuCommand(main, packs::Command::kImport);
        EXPECT_EQ(main.currentSafe().modified, 1);
        // One entry was there and two are added behind it. Checked with ASSERT, as the lines below
        // read entries 1 and 2.
        ASSERT_EQ(store.EntryCount(), 3U);
        // Shop has an address and becomes type 1, while Router, whose URL is empty, becomes type
        // 0.
        EXPECT_EQ(store.EntryAt(1).typeIndex, 1);
        // The note is held as a single line: each line break becomes the sign U+21B5, and the
        // TOTP, which has no field of its own, is added at the end.
        EXPECT_EQ(store.EntryAt(1).values[4], u"two\u21B5lines\u21B5TOTP: otpauth://totp/x");
        EXPECT_EQ(store.EntryAt(2).typeIndex, 0);
        EXPECT_EQ(Rows(main).size(), 3);
    });
}

TEST_F(ExchangeCommands, AnImportItCannotUseChangesNothingAndSaysWhy) {
    struct Refused {
        const char* name;
        QByteArray bytes;
        int text;
    };
    // The UTF-16 sample is given with its length, 6, because it contains zero bytes at which a
    // plain C string would end.
    const std::vector<Refused> cases = {
        {"unknown", "id,colour\n1,red\n", packs::Number(packs::Text::kImportUnknownFormat)},
        {"semicolons", "Title;Username;Password\nMail;kim;k1m\n",
         packs::Number(packs::Text::kImportSemicolons)},
        {"UTF-16", QByteArray("\xFF\xFET\0i\0", 6), packs::Number(packs::Text::kImportUtf16)},
        {"broken XML", "<KeePassFile><Root><Group><Entry>",
         packs::Number(packs::Text::kImportUnusable)},
    };
    RememberFile(WriteSafe(QStringLiteral("mine.vlt"), {{5, {u"Door", u"1234"}, u""}}));
    Run(QString(), [&](app::CMainDialog& main) {
        for (const Refused& c : cases) {
            SCOPED_TRACE(c.name);
            // The case's name serves as the file name and has no extension, so the format can be
            // judged from the bytes alone.
            const QString source = Path(QString::fromLatin1(c.name));
            WriteText(source, c.bytes);
            test.ui.OnFileChooser(source);
            test.ui.OnMessage(platform::kAnswerOk, [&](const platform::MessageRequest& request) {
                // A message may end in details in brackets that the test doesn't know. section()
                // keeps the part before the first "(", and the real message has to begin with it.
                EXPECT_TRUE(request.text.startsWith(
                    pack.PackText(c.text, {source, QString()}).section(u'(', 0, 0)))
                    << request.text.toStdString();
            });
            RunMenuCommand(main, packs::Command::kImport);
            EXPECT_EQ(store.EntryCount(), 1U);
            // A refused import leaves the safe unmarked, so the exit has no reason to ask about
            // saving.
            EXPECT_EQ(main.currentSafe().modified, 0);
        }
        // Cancelling the chooser ends the command quietly: no message is scripted for it.
        test.ui.OnFileChooser(std::nullopt);
        RunMenuCommand(main, packs::Command::kImport);
        EXPECT_EQ(store.EntryCount(), 1U);
    });
}

TEST_F(ExchangeCommands, ExportWarnsAsksEachCodeOnceAndWritesOwnerOnly) {
    const QString target = Path(QStringLiteral("out.xml"));
    WriteText(target, "old");
    // The target exists and is readable by others at first, so the 0600 checked later shows that
    // an export narrows the rights of an old file too.
    ASSERT_EQ(::chmod(target.toLocal8Bit().constData(), 0644), 0);
    RememberFile(WriteSafe(QStringLiteral("mine.vlt"),
                           {{0, {u"Mail", u"jo", u"pw1"}, u"k"},
                            {5, {u"Door", u"1234"}, u""},
                            {1, {u"Shop", u"https://s.example", u"me", u"pw2", u""}, u"k"}},
                           u"safe"));
    // The safe has a password, so the login comes up as the run starts and needs its answer before
    // that.
    testing_support::AnswerLogin(test.ui, QStringLiteral("safe"));
    Run(QString(), [&](app::CMainDialog& main) {
        // No chooser is scripted here, as No ends the command before a file is asked for.
        AnswerWarning(platform::kAnswerNo);
        RunMenuCommand(main, packs::Command::kExport);
        EXPECT_EQ(ReadFile(target), QByteArray("old")) << "No writes nothing";

        AnswerWarning(platform::kAnswerYes);
        test.ui.OnFileChooser(
            target, [this](ScriptedUi::FileMode mode, const platform::FileRequest& request) {
                EXPECT_EQ(mode, ScriptedUi::FileMode::kSave);
                EXPECT_EQ(request.caption, Text(packs::Text::kExportTitle));
                EXPECT_EQ(request.filter, Text(packs::Text::kExportFilter));
                EXPECT_TRUE(request.defaultSuffix.isEmpty()) << "the extension names the format";
            });
        AnswerCode(QStringLiteral("k"));  // once for both entries with that code
        ExpectTold(pack.PackText(packs::Text::kExported, {target, QStringLiteral("3")}));
        RunMenuCommand(main, packs::Command::kExport);
        const QByteArray xml = ReadFile(target);
        // pw2 belongs to Shop, one of the two entries with the code "k", so the single prompt did
        // open it too.
        EXPECT_TRUE(xml.contains("<Value ProtectInMemory=\"True\">pw2</Value>"));
        // The code itself is exported as well, marked as protected in memory like a password.
        EXPECT_TRUE(xml.contains("<Key>Varnholt code</Key><Value ProtectInMemory=\"True\">k<"));
        struct stat info {};
        ASSERT_EQ(::stat(target.toLocal8Bit().constData(), &info), 0);
        // The mask drops the bits for the kind of file and leaves the permissions: read and write
        // for the owner, nothing for others.
        EXPECT_EQ(info.st_mode & 0777, 0600U);
        EXPECT_EQ(main.currentSafe().modified, 0) << "an export changes nothing";

        AnswerWarning(platform::kAnswerYes);
        test.ui.OnFileChooser(Path(QStringLiteral("out.csv")));
        // One wrong code ends the whole export. Door has no code and could have been written, yet
        // no file appears.
        AnswerCode(QStringLiteral("wrong"));
        test.ui.OnMessage(platform::kAnswerOk);  // the wrong code, as View tells it
        RunMenuCommand(main, packs::Command::kExport);
        EXPECT_FALSE(QFile::exists(Path(QStringLiteral("out.csv"))));
    });
}

TEST_F(ExchangeCommands, ExportRefusesALinkAndANameWithoutAFormat) {
    const QString victim = Path(QStringLiteral("victim.json"));
    WriteText(victim, "keep");
    const QString link = Path(QStringLiteral("planted.json"));
    // The first argument is the existing file, the second the name of the link that leads to it.
    ASSERT_TRUE(QFile::link(victim, link));
    RememberFile(WriteSafe(QStringLiteral("mine.vlt"), {{5, {u"Door", u"1234"}, u""}}));
    Run(QString(), [&](app::CMainDialog& main) {
        AnswerWarning(platform::kAnswerYes);
        test.ui.OnFileChooser(link);
        ExpectTold(pack.PackText(packs::Text::kExportThroughLink, {link}));
        RunMenuCommand(main, packs::Command::kExport);
        // Writing through the link would have replaced "keep" in the file behind it.
        EXPECT_EQ(ReadFile(victim), QByteArray("keep"));

        AnswerWarning(platform::kAnswerYes);
        // The extension names the format, and .txt stands for none, so the command stops before it
        // creates the file.
        test.ui.OnFileChooser(Path(QStringLiteral("out.txt")));
        ExpectTold(Text(packs::Text::kExportNeedsExtension));
        RunMenuCommand(main, packs::Command::kExport);
        EXPECT_FALSE(QFile::exists(Path(QStringLiteral("out.txt"))));
    });
}

}  // namespace
