// SPDX-License-Identifier: GPL-3.0-or-later
#include "entry_ui/CEntryDialog.h"

#include "DialogFixture.h"
#include "PaintedPixels.h"
#include "appearance/DialogPainting.h"
#include "model/EntryStore.h"
#include "packs/PackNames.h"
#include "platform/BitmapButton.h"
#include "platform/MessageBoxes.h"
#include "platform/StandardControls.h"
#include "platform/TapEdit.h"
#include "platform/Text.h"
#include "platform/UpDown.h"
#include "res/ConfirmationDialogTemplate.h"
#include "res/EnterPasswordDialogTemplate.h"
#include "res/EntryDialogTemplate.h"
#include "tests/support/ScriptedUi.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace safe {

// Prints a secret readably in test failures.
inline void PrintTo(const SecretText& text, std::ostream* out) {
    *out << '"' << platform::ToQString(text.view()).toStdString() << '"';
}

}  // namespace safe

namespace {

using entry_ui::CEntryDialog;
using res::entry::kCancel;
using res::entry::kCode;
using res::entry::kFields;
using res::entry::kOk;
using res::entry::kSpins;
using testing_support::Press;
using testing_support::Type;

// The default types of the pack: Login has three fields, ID document six.
constexpr std::size_t kLoginType = 0;
// Six fields matter to the width test: it sets four values and expects fields 4 and 5 to stay
// without a spin.
constexpr std::size_t kDocumentType = 7;

// Goes through UTF-16, the form in which entries hold their values, so a test can compare a
// QString literal with entry.values directly.
safe::SecretText Secret(const QString& text) {
    return safe::SecretText(text.toStdU16String());
}

// 53 characters long, so a spin on it runs from 0 to 52. It has to be wider than a field's text
// area, because ClickArrow asserts that the spin is visible.
const QString kLong = QStringLiteral("correct-horse-battery-staple-and-then-some-more-words");

// Holds one dialog and one store for each test. A test builds an entry, hands Run a step that
// plays the user inside the modal loop, and checks the entry once Run has returned. Steps may also
// look at the entry while the dialog is open, since the dialog works on the caller's object.
class EntryDialog : public entry_ui_tests::DialogFixture {
  protected:
    // The texts of the types come from the pack that is loaded at this moment. A test that calls
    // UseLanguage afterwards has to build the types again, or its entries keep the labels of the
    // former language.
    void SetUp() override {
        DialogFixture::SetUp();
        store.BuildDefaultTypes([this](int number) { return pack.PackTextU16(number); });
    }

    // An entry of the type with the values and code.
    [[nodiscard]] model::Entry MakeEntry(std::size_t type, const QStringList& values,
                                         const QString& code = QString()) const {
        // Fields past the end of the list keep what the store gave them, so a short list is the
        // way to get an entry with empty values. With {"mail"} on Login, only field 0 is set and
        // fields 1 and 2 are left alone.
        model::Entry entry = store.MakeEntry(type);
        for (int i = 0; i < values.size(); ++i) {
            entry.values.Set(static_cast<std::size_t>(i), Secret(values[i]).view());
        }
        // The temporary secret lives until the end of the full expression, so the view into it is
        // valid for the duration of the call. The default code is an empty text, which stands for
        // an entry without a code.
        entry.SetCode(Secret(code).view());
        return entry;
    }

    // Runs the dialog on the entry in a mode, with the step, and returns its result.
    int Run(model::Entry& entry, bool isNew, bool isEditable,
            const std::function<void(platform::Dialog&)>& step) {
        // The entry is passed by reference and has to outlive the run: the dialog writes a new
        // code into it at once and the field values on OK.
        dialog.SetEntry(entry);
        dialog.SetIsNew(isNew);
        dialog.SetIsEditable(isEditable);
        // The step must be registered before DoModal, which blocks until the step has closed the
        // dialog. The result is 1 after OK and 2 after Cancel or a close of the window.
        test.ui.OnDialog(res::entry::kTemplate.id, step);
        return dialog.DoModal();
    }

    // The index goes through at(), so a wrong one throws instead of reading past the table of
    // control ids.
    static platform::TapEdit& Field(platform::Dialog& d, int i) {
        return *d.ControlAs<platform::TapEdit>(kFields.at(static_cast<std::size_t>(i)));
    }
    static platform::UpDown& Spin(platform::Dialog& d, int i) {
        return *d.ControlAs<platform::UpDown>(kSpins.at(static_cast<std::size_t>(i)));
    }

    // A tap on a field, as the user does it.
    static void Tap(platform::Dialog& d, int i) {
        // In an editable dialog this opens the value prompt, and the call comes back only when the
        // prompt has closed. OnPrompt therefore has to come before Tap, and the lines after Tap
        // already see the new text.
        QTest::mouseClick(&Field(d, i), Qt::LeftButton, Qt::NoModifier,
                          Field(d, i).rect().center());
    }
    // A click on the right (+1) or left (-1) arrow of a spin.
    static void ClickArrow(platform::Dialog& d, int i, int delta, int times = 1) {
        platform::UpDown& spin = Spin(d, i);
        // A fatal assertion leaves only this function, not the test that called it, so the caller
        // goes on and its own checks fail as well.
        ASSERT_TRUE(spin.isVisible()) << "spin " << i << " is hidden";
        // The arrows sit at the two ends of the spin, and the click lands two pixels inside the
        // edge. For a spin 30 pixels wide and 12 high, that is (2, 6) for left and (27, 6) for
        // right.
        const QPoint at(delta < 0 ? 2 : spin.width() - 3, spin.height() / 2);
        for (int k = 0; k < times; ++k) {
            QTest::mouseClick(&spin, Qt::LeftButton, Qt::NoModifier, at);
        }
    }

    // Answers the value prompt of the next tap with a text (OK) or cancels it (no text).
    void OnPrompt(const std::optional<QString>& text,
                  const std::function<void(platform::Dialog&)>& check = {}) {
        // Text and check are captured by value, because this lambda runs only when a later tap
        // opens the prompt, after the arguments of OnPrompt are gone.
        test.ui.OnDialog(res::enter_password::kTemplate.id, [text, check](platform::Dialog& d) {
            // The check runs before anything is typed, so it sees the prompt as it opened, with
            // the value it was given.
            if (check) {
                check(d);
            }
            if (text) {
                Type(d, res::enter_password::kField, *text);
                Press(d, 1);
            } else {
                Press(d, 2);
            }
        });
    }

    // Declared before the dialog, so it is destroyed after it.
    model::EntryStore store;
    // Context() is called while the fixture is being constructed, when the base class is complete
    // but SetUp has not run yet.
    CEntryDialog dialog{Context()};
};

// A text exactly as wide as the given width in the metrics, or empty when none is found.
QString TextOfWidth(int width, const QFontMetrics& metrics) {
    // Tries a wide letters followed by b narrow ones and measures each whole text. With a width of
    // 100, an m of 9 pixels and an i of 4, the search starts at a = 0 and stops at 25 times i. If
    // i took 3 pixels, no mix of the two would give 100, and the next narrow letter would be
    // tried. Several letter pairs are needed because the widths depend on the font at hand.
    for (const char16_t wide : {u'm', u'W', u'a', u'e'}) {
        for (const char16_t narrow : {u'i', u'l', u'.', u'j'}) {
            for (int a = 0; a <= 40; ++a) {
                for (int b = 0; b <= 40; ++b) {
                    const QString text = QString(a, QChar(wide)) + QString(b, QChar(narrow));
                    if (metrics.horizontalAdvance(text) == width) {
                        return text;
                    }
                }
            }
        }
    }
    // The caller has to check for this result, because an empty text would pass for a value that
    // needs no spin.
    return {};
}

// Pins the border of the rule for spins: a value that fills the text area to the last pixel still
// fits, and one more narrow letter is too much.
TEST_F(EntryDialog, AValueAsWideAsItsFieldHasNoSpinAndAWiderOneGetsOne) {
    const QFontMetrics metrics(dialog.font());
    // The fields exist as soon as the dialog is constructed, so the width can be read before
    // DoModal.
    const QString exact = TextOfWidth(Field(dialog, 0).TextAreaWidth(), metrics);
    ASSERT_FALSE(exact.isEmpty());
    const QString wider = exact + QStringLiteral("i");
    // Guards the premise of the test: the added letter must really widen the text in this font, or
    // field 1 would have no reason to get a spin.
    ASSERT_GT(metrics.horizontalAdvance(wider), Field(dialog, 0).TextAreaWidth());
    // Field 0 fits exactly, field 1 is just too wide, field 2 is explicitly empty and field 3 is
    // far too long. Fields 4 and 5 are not set at all.
    model::Entry entry = MakeEntry(kDocumentType, {exact, wider, QString(), kLong});
    EXPECT_EQ(Run(entry, false, true,
                  [&](platform::Dialog& d) {
                      EXPECT_FALSE(Spin(d, 0).isVisible());
                      EXPECT_EQ(Field(d, 0).text(), exact);
                      ASSERT_TRUE(Spin(d, 1).isVisible());
                      EXPECT_EQ(Spin(d, 1).Lower(), 0);
                      // The position is the number of characters scrolled off at the left, so the
                      // highest one leaves a single character. A value of 20 characters gives 0 to
                      // 19.
                      EXPECT_EQ(Spin(d, 1).Upper(), wider.size() - 1);
                      EXPECT_EQ(Spin(d, 1).Pos(), 0);
                      EXPECT_EQ(Field(d, 1).text(), wider);
                      // QLineEdit puts the cursor at the end when its text is set, which would
                      // scroll a long value to its tail. The cursor has to go back to 0 for the
                      // beginning to show.
                      EXPECT_EQ(Field(d, 1).cursorPosition(), 0) << "shown from the start";
                      EXPECT_TRUE(Field(d, 2).text().isEmpty());
                      EXPECT_FALSE(Spin(d, 2).isVisible());
                      EXPECT_EQ(Spin(d, 3).Upper(), kLong.size() - 1);
                      for (int i = 4; i < 6; ++i) {
                          EXPECT_FALSE(Spin(d, i).isVisible()) << i;
                      }
                      Press(d, kCancel);
                  }),
              2);
}

// Walks the spin to both ends and beyond, to show that it stops there and does not wrap around.
TEST_F(EntryDialog, TheLastSpinPositionShowsOnlyTheLastCharacter) {
    model::Entry entry = MakeEntry(kLoginType, {QStringLiteral("mail"), kLong});
    EXPECT_EQ(Run(entry, false, true,
                  [&](platform::Dialog& d) {
                      // Three steps take off "cor", so the field starts with "rect-horse".
                      ClickArrow(d, 1, +1, 3);
                      EXPECT_EQ(Field(d, 1).text(), kLong.mid(3));
                      // From position 3, 53 more clicks would lead to 56, but the spin stops at
                      // 52, where only the final "s" is left. One step back then shows "ds".
                      ClickArrow(d, 1, +1, static_cast<int>(kLong.size()));
                      EXPECT_EQ(Spin(d, 1).Pos(), kLong.size() - 1);
                      EXPECT_EQ(Field(d, 1).text(), kLong.right(1));
                      ClickArrow(d, 1, -1);
                      EXPECT_EQ(Field(d, 1).text(), kLong.right(2));
                      // From position 51 this makes 55 clicks, four more than needed, and the spin
                      // has to stay at 0 with the whole value in the field.
                      ClickArrow(d, 1, -1, static_cast<int>(kLong.size()) + 2);
                      EXPECT_EQ(Field(d, 1).text(), kLong);
                      Press(d, kOk);
                  }),
              1);
    EXPECT_EQ(entry.values[1], Secret(kLong)) << "scrolling changes nothing";
}

// View mode is the run with neither isNew nor isEditable. Only reading is possible there, yet a
// long value must remain readable to its end, so the spins have to work.
TEST_F(EntryDialog, ViewShowsTheEntryAndIgnoresTapsButItsSpinsStillScroll) {
    model::Entry entry =
        MakeEntry(kLoginType, {QStringLiteral("bank"), kLong}, QStringLiteral("c"));
    EXPECT_EQ(
        Run(entry, false, false,
            [&](platform::Dialog& d) {
                EXPECT_EQ(d.windowTitle(),
                          pack.PackText(packs::Text::kViewEntryTitle, {QStringLiteral("bank")}));
                EXPECT_FALSE(d.Control(kOk)->isVisible());
                EXPECT_FALSE(d.Control(kCode)->isEnabled());
                EXPECT_EQ(d.ControlText(kCancel), pack.PackText(packs::Text::kViewEntryClose));
                // No prompt is registered for these taps. The list of dialogs checked after the
                // run proves that none was opened.
                Tap(d, 0);
                Tap(d, 1);
                ClickArrow(d, 1, +1, 2);
                EXPECT_EQ(Field(d, 1).text(), kLong.mid(2));
                EXPECT_EQ(Field(d, 0).text(), QStringLiteral("bank"));
                Press(d, kCancel);
            }),
        2);
    EXPECT_EQ(test.ui.DialogsRun(), std::vector<int>{res::entry::kTemplate.id})
        << "a tap in View opens nothing";
    EXPECT_EQ(entry.values[1], Secret(kLong));
}

TEST_F(EntryDialog, ATapEditsTheFullValueAndTheTitleFollowsTheFirstField) {
    model::Entry entry = MakeEntry(kLoginType, {QStringLiteral("old title"), kLong});
    // The labels are read before the run, because the prompt's title is expected to name the field
    // that was tapped.
    const QString firstLabel = platform::ToQString(entry.labels[0]);
    const QString secondLabel = platform::ToQString(entry.labels[1]);
    EXPECT_EQ(
        Run(entry, false, true,
            [&](platform::Dialog& d) {
                EXPECT_EQ(d.windowTitle(), pack.PackText(packs::Text::kEditEntryTitle,
                                                         {QStringLiteral("old title")}));
                EXPECT_EQ(d.ControlText(kCancel), pack.PackText(packs::Text::kEditEntryCancel));
                // The prompt for a field uses the same template as the one for passwords, but it
                // has to open with the current value in plain text, hence the check of the echo
                // mode.
                OnPrompt(QStringLiteral("new title"), [&](platform::Dialog& prompt) {
                    EXPECT_EQ(prompt.windowTitle(),
                              pack.PackText(packs::Text::kFieldPromptTitle, {firstLabel}));
                    const auto* field = prompt.ControlAs<QLineEdit>(res::enter_password::kField);
                    EXPECT_EQ(field->text(), QStringLiteral("old title"));
                    EXPECT_EQ(field->echoMode(), QLineEdit::Normal);
                });
                Tap(d, 0);
                EXPECT_EQ(Field(d, 0).text(), QStringLiteral("new title"));
                EXPECT_EQ(d.windowTitle(), pack.PackText(packs::Text::kEditEntryTitle,
                                                         {QStringLiteral("new title")}));
                // A scrolled value still goes to the prompt whole, and a short one loses its spin.
                ClickArrow(d, 1, +1, 5);
                OnPrompt(QStringLiteral("short"), [&](platform::Dialog& prompt) {
                    EXPECT_EQ(prompt.windowTitle(),
                              pack.PackText(packs::Text::kFieldPromptTitle, {secondLabel}));
                    EXPECT_EQ(prompt.ControlText(res::enter_password::kField), kLong);
                });
                Tap(d, 1);
                // The new value fits, so the spin goes away along with its position of 5. A
                // position kept from the old value would show nothing of "short", which has just
                // five characters.
                EXPECT_EQ(Field(d, 1).text(), QStringLiteral("short"));
                EXPECT_FALSE(Spin(d, 1).isVisible());
                // Field 2 started out empty and without a spin. The doubled text has 106
                // characters, so a spin must appear with an upper end of 105.
                OnPrompt(kLong + kLong);
                Tap(d, 2);
                ASSERT_TRUE(Spin(d, 2).isVisible());
                EXPECT_EQ(Spin(d, 2).Upper(), 2 * kLong.size() - 1);
                EXPECT_EQ(Field(d, 2).cursorPosition(), 0);
                // The lambda holds the caller's entry by reference, so this looks at the very
                // object that OK will write to. Until then the dialog keeps the edited values
                // apart from it.
                EXPECT_EQ(entry.values[0], Secret(QStringLiteral("old title")))
                    << "the entry changes only on OK";
                Press(d, kOk);
            }),
        1);
    EXPECT_EQ(entry.values[0], Secret(QStringLiteral("new title")));
    EXPECT_EQ(entry.values[1], Secret(QStringLiteral("short")));
    EXPECT_EQ(entry.values[2], Secret(kLong + kLong));
}

// A cancelled prompt must change neither the value nor the scroll position, and the spin has to go
// on from where it was.
TEST_F(EntryDialog, AScrolledValueStaysAsItWasWhenItsPromptIsCancelled) {
    model::Entry entry = MakeEntry(kLoginType, {QStringLiteral("mail"), kLong});
    EXPECT_EQ(Run(entry, false, true,
                  [&](platform::Dialog& d) {
                      ClickArrow(d, 1, +1, 3);
                      // No text means that the prompt is left with its Cancel button.
                      OnPrompt(std::nullopt);
                      Tap(d, 1);
                      EXPECT_EQ(Field(d, 1).text(), kLong.mid(3));
                      EXPECT_EQ(Spin(d, 1).Pos(), 3);
                      // The step leads from 3 to 4 and the field starts with "ect-horse". This
                      // would fail if the dialog had taken the visible remainder for the value,
                      // since the cut would then be made in a text already shortened.
                      ClickArrow(d, 1, +1);
                      EXPECT_EQ(Field(d, 1).text(), kLong.mid(4));
                      Press(d, kOk);
                  }),
              1);
    // OK was pressed while the field showed the text from position 4 on. What is saved has to be
    // the full value and not the visible part.
    EXPECT_EQ(entry.values[1], Secret(kLong));
}

// Unlike the field values, a new code goes into the entry at once, so Cancel has to put the former
// code back. The picture on the button must follow the code in both directions.
TEST_F(EntryDialog, ACodeSetAndThenCancelledIsUndoneAndOneConfirmedWithOkStays) {
    // The pictures are turned into images because QImage compares by content.
    const auto padlock = [](platform::Dialog& d) {
        return d.ControlAs<platform::BitmapButton>(kCode)->NormalBitmap().toImage();
    };
    const auto setCode = [this](const QString& code) {
        // The code is captured by value: the argument is a temporary that ends with the call of
        // setCode, while this step runs only when the code button is pressed.
        test.ui.OnDialog(res::confirmation::kTemplate.id, [&, code](platform::Dialog& d) {
            EXPECT_EQ(d.windowTitle(), pack.PackText(packs::Text::kPassword));
            Type(d, res::confirmation::kNewPassword, code);
            Type(d, res::confirmation::kRepeatPassword, code);
            Press(d, 1);
        });
    };
    model::Entry entry = MakeEntry(kLoginType, {QStringLiteral("door")});
    // The order matters. The Cancel round must leave the entry without a code, since the OK round
    // starts by expecting the picture for no code again. After the OK round the entry keeps
    // "1234", which the removal below relies on.
    for (const auto& [button, expected] : {std::pair{kCancel, u""}, std::pair{kOk, u"1234"}}) {
        // The init capture gives the lambda an ordinary variable, because a structured binding
        // cannot be captured by name before C++20.
        Run(entry, false, true, [&, button = button](platform::Dialog& d) {
            // Bitmap 140 is shown while the entry has no code and bitmap 139 while it has one.
            EXPECT_EQ(padlock(d), platform::ProgramBitmap(140).toImage());
            setCode(QStringLiteral("1234"));
            Press(d, kCode);
            EXPECT_EQ(entry.code(), Secret(QStringLiteral("1234")).view());
            EXPECT_EQ(padlock(d), platform::ProgramBitmap(139).toImage());
            Press(d, button);
        });
        EXPECT_EQ(entry.code(), safe::SecretText(expected).view());
    }
    // An empty code removes it.
    Run(entry, false, true, [&](platform::Dialog& d) {
        EXPECT_EQ(padlock(d), platform::ProgramBitmap(139).toImage());
        // Both boxes of the confirmation dialog stay empty and therefore match, which counts as a
        // valid answer and removes the code.
        setCode(QString());
        Press(d, kCode);
        EXPECT_EQ(padlock(d), platform::ProgramBitmap(140).toImage());
        Press(d, kOk);
    });
    EXPECT_TRUE(entry.code().empty());
    EXPECT_EQ(entry.values[0], Secret(QStringLiteral("door")));
}

// A new entry needs its first field, which serves as the title. The refusal must cost the user
// nothing: the dialog stays open with what was typed, and a second OK succeeds.
TEST_F(EntryDialog, AddWithAnEmptyFirstFieldWarnsAndStaysOpen) {
    model::Entry entry = store.MakeEntry(kLoginType);
    const QString typeName = platform::ToQString(entry.typeName);
    EXPECT_EQ(
        Run(entry, true, true,
            [&](platform::Dialog& d) {
                // A new entry has no title of its own yet, so the caption shows the name of its
                // type.
                EXPECT_EQ(d.windowTitle(), pack.PackText(packs::Text::kEditEntryTitle, {typeName}));
                OnPrompt(QStringLiteral("name only"));
                // The answer to the warning has to be registered before OK is pressed, because the
                // message box runs inside that press.
                test.ui.OnMessage(
                    platform::kAnswerOk, [&](const platform::MessageRequest& request) {
                        EXPECT_EQ(request.text, pack.PackText(packs::Text::kEntryNeedsTitle));
                        EXPECT_EQ(request.caption, pack.PackText(packs::Text::kProgramName));
                        EXPECT_EQ(request.buttons, platform::MessageButtons::kOk);
                    });
                Tap(d, 1);
                Press(d, kOk);
                // Fatal, because the remaining steps make sense only in a dialog that is still
                // open.
                ASSERT_TRUE(d.IsRunning());
                EXPECT_TRUE(entry.values[1].empty()) << "nothing is written";
                OnPrompt(QStringLiteral("Mail"));
                Tap(d, 0);
                // While an entry is being added, the caption keeps the type name even after the
                // first field is filled. In edit mode it would follow the field.
                EXPECT_EQ(d.windowTitle(), pack.PackText(packs::Text::kEditEntryTitle, {typeName}));
                Press(d, kOk);
            }),
        1);
    // Exactly one warning: the second OK went through without another.
    EXPECT_EQ(test.ui.Messages().size(), 1U);
    EXPECT_EQ(entry.values[0], Secret(QStringLiteral("Mail")));
    // Typed before the refused OK and saved by the second one, so the refusal did not drop it.
    EXPECT_EQ(entry.values[1], Secret(QStringLiteral("name only")));
}

// The dialog object outlives the run, and so do its fields. They have to be emptied on the way
// out, or a value would linger in a widget and could turn up under the next entry.
TEST_F(EntryDialog, CancelPutsTheEntryBackAndLeavesNoValueInTheFields) {
    model::Entry entry = MakeEntry(kLoginType, {QStringLiteral("shop"), QStringLiteral("me")});
    EXPECT_EQ(Run(entry, false, true,
                  [&](platform::Dialog& d) {
                      OnPrompt(QStringLiteral("other"));
                      Tap(d, 1);
                      // Closing the window counts as Cancel, hence the result 2.
                      d.close();
                  }),
              2);
    EXPECT_EQ(entry.values[1], Secret(QStringLiteral("me")));
    // Covers all nine fields, including the six that a Login entry hides.
    for (int i = 0; i < 9; ++i) {
        EXPECT_TRUE(Field(dialog, i).text().isEmpty()) << i;
    }
    // The next entry's empty values show nothing of this one.
    model::Entry next = MakeEntry(kLoginType, {QStringLiteral("next")});
    Run(next, false, false, [&](platform::Dialog& d) {
        EXPECT_TRUE(Field(d, 1).text().isEmpty());
        EXPECT_FALSE(Spin(d, 1).isVisible());
        Press(d, kCancel);
    });
}

TEST_F(EntryDialog, AThreeFieldTypeHidesTheRestAndPaintsThreeLabelsBesideItsFields) {
    // The background has three equal bytes, so the colour reads the same whichever way the
    // channels are ordered.
    constexpr QRgb kGrey = qRgb(0x80, 0x80, 0x80);
    for (const int language : {0, 1}) {
        UseLanguage(language);
        // The types built in SetUp carry the labels of the language loaded then, so they are built
        // again after the switch.
        store.BuildDefaultTypes([this](int number) { return pack.PackTextU16(number); });
        appSettings.SetBackgroundColor(0x00808080);
        // Each value is too long for its field, so all three spins are visible and can be told
        // from the six hidden ones.
        model::Entry entry = MakeEntry(kLoginType, {kLong, kLong, kLong});
        ASSERT_EQ(entry.fieldCount, 3);
        Run(entry, false, true, [&](platform::Dialog& d) {
            for (int i = 0; i < 9; ++i) {
                EXPECT_EQ(Field(d, i).isVisible(), i < 3) << i;
                EXPECT_EQ(Spin(d, i).isVisible(), i < 3) << i;
            }
            const QImage image = entry_ui_tests::GrabDialog(d);
            // The area ends at the top edge of the OK button, which leaves the row of buttons out
            // of the search.
            const QRect area(0, 0, d.width(), d.ControlClientRect(kOk).top());
            // Starts as a null rectangle, which adds nothing when it is united with the first
            // band.
            QRect bands;
            for (int i = 0; i < 3; ++i) {
                const QRect field = d.ControlClientRect(kFields.at(static_cast<std::size_t>(i)));
                // Each label lies left of its field, from 4 pixels below the field's top.
                const QRect band(4, field.top() + 3, 101, field.height() + 1);
                const QRect painted = entry_ui_tests::PaintedBounds(d, image, kGrey, band);
                // An empty result means that no label was painted here, and the checks of its
                // edges would be meaningless.
                ASSERT_FALSE(painted.isEmpty()) << i;
                EXPECT_LE(painted.top(), field.top() + 8) << i;
                EXPECT_LE(painted.left(), 6) << i;
                // Uniting two rectangles gives the smallest one around both, so in the end this
                // spans from the first label to the last.
                bands |= band;
            }
            // Nothing else is painted above the buttons.
            EXPECT_TRUE(bands.contains(entry_ui_tests::PaintedBounds(d, image, kGrey, area)));
            Press(d, kCancel);
        });
    }
}

}  // namespace

namespace {

// Texts come from the packs and differ in length, so the check covers both languages and the types
// built from each. A label that is too long would run under its field.
TEST_F(EntryDialog, EveryLabelOfEveryPackEndsBeforeItsField) {
    for (const int language : {0, 1}) {
        UseLanguage(language);
        store.BuildDefaultTypes([this](int number) { return pack.PackTextU16(number); });
        // Measured in the font the labels are painted with, which need not be the dialog's own
        // font.
        const QFontMetrics metrics(appearance::LabelFont());
        for (const model::EntryType& type : store.types()) {
            model::Entry entry = store.MakeEntry(static_cast<std::size_t>(type.typeIndex));
            Run(entry, false, false, [&](platform::Dialog& d) {
                // A label 90 pixels wide gives 5 + 90 = 95. Its black pass ends at x = 94 and the
                // white one at 95, so the field may begin at 96 at the earliest, which is what the
                // strict comparison demands.
                for (std::size_t i = 0; i < entry.labels.size(); ++i) {
                    const QString label = platform::ToQString(entry.labels[i]);
                    // Painted from x = 5, the white pass one pixel right of the black one.
                    EXPECT_LT(5 + metrics.horizontalAdvance(label),
                              d.ControlClientRect(kFields[i]).left())
                        << label.toStdString();
                }
                Press(d, kCancel);
            });
        }
    }
}

}  // namespace
