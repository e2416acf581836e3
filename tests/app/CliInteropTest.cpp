// SPDX-License-Identifier: GPL-3.0-or-later
#include "packs/PackNames.h"
#include "tests/app/MainWindowFixture.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using testing_support::AnswerLogin;

// A safe changed by varnholt-cli opens in the program with the same entries: the tool and the
// program share the core, and this checks it through the program's own load path.
class CliInterop : public testing_support::MainWindowTest {
  protected:
    // Runs the built tool through a shell, with the safe's password on descriptor 3.
    int RunCli(const QString& arguments, const QByteArray& input) {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), documents.path());
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral("/bin/bash"),
                   {QStringLiteral("-c"), QStringLiteral("exec \"%1\" %2 --password-fd 3 3<<<'pw'")
                                              .arg(QStringLiteral(VARNHOLT_CLI_PATH), arguments)});
        EXPECT_TRUE(tool.waitForStarted());
        tool.write(input);
        tool.closeWriteChannel();
        EXPECT_TRUE(tool.waitForFinished(20000));
        return tool.exitCode();
    }
};

TEST_F(CliInterop, AnEntryAddedAndOneRemovedByTheToolShowInTheProgram) {
    const QString path = WriteSafe(QStringLiteral("shared.vlt"),
                                   {{0, {u"kept", u"me"}, u""}, {5, {u"gone", u"1"}, u""}}, u"pw");
    EXPECT_EQ(RunCli(QStringLiteral("add '%1' --type 1").arg(path),
                     "Forum\nhttps://forum.example.org\nida\nsecret\nmoderator\n"),
              0);
    EXPECT_EQ(RunCli(QStringLiteral("rm '%1' gone").arg(path), QByteArray()), 0);
    RememberFile(path);
    AnswerLogin(test.ui, QStringLiteral("pw"));
    Run(QString(), [&](app::CMainDialog& main) {
        EXPECT_EQ(Rows(main),
                  (QStringList{QStringLiteral("kept|") + Text(packs::Text::kTypeLogin),
                               QStringLiteral("Forum|") + Text(packs::Text::kTypeWebsite)}));
        ASSERT_EQ(store.EntryCount(), 2U);
        EXPECT_EQ(store.EntryAt(1).values.at(3), std::u16string_view(u"secret"));
    });
}

}  // namespace
