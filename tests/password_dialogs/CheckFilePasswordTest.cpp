// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogFixture.h"
#include "dialogs/password/CLoginDialog.h"
#include "dialogs/password/CWrongPasswordDialog.h"
#include "dialogs/password/CheckFilePassword.h"
#include "packs/PackNames.h"
#include "res/LoginDialogTemplate.h"
#include "res/WrongPasswordDialogTemplate.h"
#include "tests/support/ScriptedUi.h"

#include <QImage>

#include <optional>
#include <vector>

namespace {

using dialogs_test::Secret;
using testing_support::Press;
using testing_support::PressKey;
using testing_support::Type;

// Runs the password prompt for a file against scripted users and checks which texts are accepted,
// which dialogs appear in which order, and that no password stays in a dialog afterwards. A test
// first queues what the user does at each showing, by dialog id, and then calls Check, which asks
// again until the text is right or the user gives up. The queued answers must therefore end in one
// of the two. The fixture's two dialogs are used again for each prompt, so anything left in them
// would show up at the next one.
const QString kFileName = QStringLiteral("/home/ida/Documents/private.vlt");

// The login and wrong-password dialogs, as the main window owns them.
class Login : public dialogs_test::DialogTest {
  protected:
    // The next login showing: types the password and presses Enter.
    void TypeAndEnter(const QString& password) {
        // The password is captured by value, as the handler runs only when the dialog opens, after
        // this method has returned.
        test.ui.OnDialog(res::login::kTemplate.id, [password](platform::Dialog& d) {
            Type(d, res::login::kPasswordField, password);
            PressKey(d, Qt::Key_Return);
        });
    }
    // The next wrong-password showing: presses a button.
    void Answer(int button) {
        test.ui.OnDialog(res::wrong_password::kTemplate.id,
                         [button](platform::Dialog& d) { Press(d, button); });
    }
    // Tries as a safe does: until the typed text equals the file's password exactly, or the
    // user gives up.
    [[nodiscard]] std::optional<safe::SecretText> Check() {
        // The flag is false for the first prompt and true from then on. It makes AskSafePassword
        // show the wrong-password dialog before it asks again, which gives the order login, wrong
        // password, login.
        for (bool afterWrong = false;; afterWrong = true) {
            // A new object for each round, so nothing of a refused text is carried into the next.
            safe::SecretText typed;
            // False means that the user gave up, be it with New File at the login or in the
            // wrong-password dialog.
            if (!dialogs::password::AskSafePassword(login, wrongPassword, kFileName, afterWrong,
                                                    typed)) {
                return std::nullopt;
            }
            if (typed == Secret(filePassword)) {
                return typed;
            }
        }
    }

    // Upper and lower case, a blank and digits give the tests something to vary.
    const QString filePassword = QStringLiteral("Kiwi 42");
    dialogs::password::CLoginDialog login{context()};
    dialogs::password::CWrongPasswordDialog wrongPassword{context()};
};

TEST_F(Login, RightPasswordAtTheFirstPromptIsAcceptedWithTheTypedText) {
    TypeAndEnter(filePassword);
    const std::optional<safe::SecretText> accepted = Check();
    ASSERT_TRUE(accepted.has_value());
    EXPECT_EQ(*accepted, Secret(filePassword));
    EXPECT_EQ(test.ui.DialogsRun(), (std::vector<int>{res::login::kTemplate.id}));
    // The message names the file without its folder.
    EXPECT_EQ(login.message(),
              pack.PackText(packs::Text::kEnterPasswordFor, {QStringLiteral("private.vlt")}));
    // Check has already received the text, so a second take must come back empty.
    EXPECT_TRUE(login.TakePassword().empty()) << "the dialog keeps no copy";
    EXPECT_TRUE(Field(login, res::login::kPasswordField).text().isEmpty());
}

TEST_F(Login, NewFileAtTheFirstPromptGivesUpAtOnce) {
    test.ui.OnDialog(res::login::kTemplate.id, [&](platform::Dialog& d) {
        // The right password is typed before New File is pressed, to show that the button wins and
        // the text is thrown away.
        Type(d, res::login::kPasswordField, filePassword);
        Press(d, res::login::kNewFile);
    });
    EXPECT_FALSE(Check().has_value());
    EXPECT_EQ(test.ui.DialogsRun(), (std::vector<int>{res::login::kTemplate.id}));
    EXPECT_TRUE(login.TakePassword().empty());
    EXPECT_TRUE(Field(login, res::login::kPasswordField).text().isEmpty());
}

TEST_F(Login, TextsThatDifferInCaseOrByABlankAreWrong) {
    // Changed case, a blank added at either end or left out, a missing last character and no text
    // at all.
    for (const QString& typed : {QStringLiteral("kiwi 42"), QStringLiteral("KIWI 42"),
                                 QStringLiteral("Kiwi 42 "), QStringLiteral(" Kiwi 42"),
                                 QStringLiteral("Kiwi42"), QStringLiteral("Kiwi 4"), QString()}) {
        TypeAndEnter(typed);
        // New File ends each round after one wrong try; Try Again would call for another login
        // answer.
        Answer(res::wrong_password::kNewFile);
        EXPECT_FALSE(Check().has_value()) << typed.toStdString();
    }
    // The list of showings grows over the whole loop: seven texts with a login and a
    // wrong-password dialog each make 14.
    EXPECT_EQ(test.ui.DialogsRun().size(), 14U);
}

TEST_F(Login, WrongThreeTimesThenRightIsAccepted) {
    // All answers are queued before Check starts. Each wrong text uses up a login and a Try Again,
    // so with the last login there are seven showings.
    for (const char* wrong : {"kiwi 42", "Kiwi 42 ", "Kiwi"}) {
        TypeAndEnter(QString::fromLatin1(wrong));
        Answer(res::wrong_password::kTryAgain);
    }
    TypeAndEnter(filePassword);
    const std::optional<safe::SecretText> accepted = Check();
    ASSERT_TRUE(accepted.has_value());
    EXPECT_EQ(*accepted, Secret(filePassword));
    EXPECT_EQ(test.ui.DialogsRun(),
              (std::vector<int>{res::login::kTemplate.id, res::wrong_password::kTemplate.id,
                                res::login::kTemplate.id, res::wrong_password::kTemplate.id,
                                res::login::kTemplate.id, res::wrong_password::kTemplate.id,
                                res::login::kTemplate.id}));
}

TEST_F(Login, NewFileAtALaterPromptIsARefusal) {
    TypeAndEnter(QStringLiteral("wrong"));
    Answer(res::wrong_password::kTryAgain);
    // This handler serves the second login. Giving up there ends the loop at once, without another
    // wrong-password dialog.
    test.ui.OnDialog(res::login::kTemplate.id,
                     [](platform::Dialog& d) { Press(d, res::login::kNewFile); });
    EXPECT_FALSE(Check().has_value());
    EXPECT_EQ(test.ui.DialogsRun(),
              (std::vector<int>{res::login::kTemplate.id, res::wrong_password::kTemplate.id,
                                res::login::kTemplate.id}));
}

// The keys are told apart by what follows: after Escape a second login appears, after Enter none
// does and Check gives no password.
TEST_F(Login, EnterInTheWrongPasswordDialogMeansNewFileAndEscapeTryAgain) {
    TypeAndEnter(QStringLiteral("wrong"));
    test.ui.OnDialog(res::wrong_password::kTemplate.id,
                     [](platform::Dialog& d) { PressKey(d, Qt::Key_Escape); });
    TypeAndEnter(QStringLiteral("wrong again"));
    test.ui.OnDialog(res::wrong_password::kTemplate.id,
                     [](platform::Dialog& d) { PressKey(d, Qt::Key_Return); });
    EXPECT_FALSE(Check().has_value());
    EXPECT_EQ(test.ui.DialogsRun(),
              (std::vector<int>{res::login::kTemplate.id, res::wrong_password::kTemplate.id,
                                res::login::kTemplate.id, res::wrong_password::kTemplate.id}));
}

TEST_F(Login, EveryPromptLooksTheSameWithAnEmptyFieldAndTheSameMessage) {
    // Each showing is grabbed as it opens; a password left in the field, or another message,
    // would make a showing differ from the first.
    std::vector<QImage> openings;
    QImage typed;
    const auto grabAndType = [&](const QString& password) {
        // The password is copied because it is a parameter of a call that is over when the handler
        // runs; the images outlive the run and are captured by reference.
        test.ui.OnDialog(res::login::kTemplate.id, [&, password](platform::Dialog& d) {
            EXPECT_EQ(d.windowTitle(), pack.PackText(packs::Text::kSafePasswordTitle));
            EXPECT_TRUE(Field(d, res::login::kPasswordField).displayText().isEmpty());
            // Grabbed before anything is typed, so the picture shows only what the dialog opened
            // with.
            openings.push_back(d.grab().toImage());
            Type(d, res::login::kPasswordField, password);
            // A picture of the filled field, for comparison; each showing overwrites the one
            // before.
            typed = d.grab().toImage();
            PressKey(d, Qt::Key_Return);
        });
    };
    for (const char* wrong : {"first try", "second try"}) {
        grabAndType(QString::fromLatin1(wrong));
        test.ui.OnDialog(res::wrong_password::kTemplate.id, [&](platform::Dialog& d) {
            EXPECT_EQ(d.windowTitle(), pack.PackText(packs::Text::kLoginFailedTitle));
            Press(d, res::wrong_password::kTryAgain);
        });
    }
    grabAndType(filePassword);
    ASSERT_TRUE(Check().has_value());
    ASSERT_EQ(openings.size(), 3U);
    // Without this check the equal openings would prove little, as a grab that never shows the
    // field's content would pass as well.
    EXPECT_NE(typed, openings[0]) << "a typed password must show in the grab";
    EXPECT_EQ(openings[1], openings[0]);
    EXPECT_EQ(openings[2], openings[0]);
}

TEST_F(Login, ACancelledPromptLeavesNothingForTheNextShowing) {
    test.ui.OnDialog(res::login::kTemplate.id, [&](platform::Dialog& d) {
        Type(d, res::login::kPasswordField, filePassword);
        PressKey(d, Qt::Key_Escape);
    });
    // The dialog is run directly, without Check. Escape ends it with 2, Enter with 1.
    EXPECT_EQ(login.DoModal(), 2);
    EXPECT_TRUE(Field(login, res::login::kPasswordField).text().isEmpty());
    test.ui.OnDialog(res::login::kTemplate.id, [&](platform::Dialog& d) {
        // Checked inside the handler, so it holds while the second showing is open and not just
        // between the two.
        EXPECT_TRUE(Field(d, res::login::kPasswordField).text().isEmpty());
        PressKey(d, Qt::Key_Return);
    });
    EXPECT_EQ(login.DoModal(), 1);
    // Enter on the empty field hands over an empty password, not the one typed before the cancel.
    EXPECT_TRUE(login.TakePassword().empty());
}

}  // namespace
