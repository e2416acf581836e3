// SPDX-License-Identifier: GPL-3.0-or-later
#include "appearance/AppSettings.h"
#include "appearance/DialogPainting.h"
#include "dialogs/password/CConfirmationDialog.h"
#include "dialogs/password/CEnterPasswordDialog.h"
#include "dialogs/password/CFileChoiceDialog.h"
#include "dialogs/password/CLoginDialog.h"
#include "dialogs/password/CWrongPasswordDialog.h"
#include "packs/PackNames.h"
#include "platform/DialogUnits.h"
#include "settings/LanguagePack.h"
#include "tests/support/FakePackLoader.h"
#include "tests/support/TestPlatform.h"

#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using dialog_base::DialogContext;
using dialog_base::ProgramDialog;

platform::BaseUnits Units() {
    return platform::BaseUnitsOf(platform::DialogFont());
}
int X(int units) {
    return platform::DialogUnitsToPixelsX(units, Units());
}
int Y(int units) {
    return platform::DialogUnitsToPixelsY(units, Units());
}
// The strip left free above every dialog.
int NavigationBar() {
    return Y(16);
}
// A rectangle from its edges, the right and bottom ones outside it.
QRect Edges(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}
// A field's screen rectangle from its template place, moved up by twice its height.
QRect AboveField(int x, int y, int cx, int cy) {
    return Edges(X(x), Y(y) + NavigationBar() - 2 * Y(cy), X(x) + X(cx),
                 Y(y) + NavigationBar() - Y(cy));
}

// One painted text: how its dialog is made with it (or with an empty text instead), and
// where the painting table puts it (found once the fonts are there). A message laid out in a
// box has no bottom edge.
struct PaintCase {
    const char* what;
    int templateId;
    int packText;  // the pack text painted; 0: the dialog's message
    std::function<std::unique_ptr<ProgramDialog>(const DialogContext&, const QString& message)>
        make;
    QRect (*where)();
    bool wrapped;
};

void PrintTo(const PaintCase& c, std::ostream* out) {
    *out << c.what;
}

template <class Dialog>
std::unique_ptr<ProgramDialog> WithMessage(const DialogContext& context, const QString& message) {
    auto dialog = std::make_unique<Dialog>(context);
    dialog->SetMessage(message);
    return dialog;
}

std::unique_ptr<ProgramDialog> WrongPassword(const DialogContext& context, const QString&) {
    return std::make_unique<dialogs::password::CWrongPasswordDialog>(context);
}

const PaintCase kCases[] = {
    {"132 message", 132, 0, WithMessage<dialogs::password::CEnterPasswordDialog>,
     [] { return AboveField(7, 22, 125, 14); }, false},
    {"146 message", 146, 0, WithMessage<dialogs::password::CConfirmationDialog>,
     [] { return Edges(X(7), 5, X(7) + X(127), 5 + Y(14)); }, false},
    {"146 new password label", 146, packs::Number(packs::Text::kNewPasswordLabel),
     WithMessage<dialogs::password::CConfirmationDialog>, [] { return AboveField(7, 36, 127, 14); },
     false},
    {"146 repeat label", 146, packs::Number(packs::Text::kRepeatPasswordLabel),
     WithMessage<dialogs::password::CConfirmationDialog>, [] { return AboveField(7, 66, 127, 14); },
     false},
    {"147 wrong password", 147, packs::Number(packs::Text::kWrongPassword), WrongPassword,
     [] { return Edges(2 * (X(143) / 5), 5, X(86) + X(50), 5 + Y(14)); }, false},
    {"148 password label", 148, packs::Number(packs::Text::kPassword),
     WithMessage<dialogs::password::CLoginDialog>,
     [] {
         QRect label = AboveField(7, 70, 129, 14);
         label.setLeft(label.left() + X(143) / 2);
         return label;
     },
     false},
    {"148 message", 148, 0, WithMessage<dialogs::password::CLoginDialog>,
     [] {
         return Edges(X(143) / 2, Y(7) + NavigationBar(), X(143), Y(7) + NavigationBar() + Y(83));
     },
     true},
    {"150 message", 150, 0, WithMessage<dialogs::password::CFileChoiceDialog>,
     [] {
         return Edges(X(141) / 2 + 5, Y(7) + NavigationBar(), X(141), 4 * Y(14) + NavigationBar());
     },
     true},
};

class Painting : public testing::TestWithParam<PaintCase> {
  protected:
    void SetUp() override {
        appSettings.SetBackgroundColor(0x00808080);
        // Neither message below is this one, so the file choice shows the same buttons for both.
        packTexts.texts[packs::Number(packs::Text::kNoSafeOpened)] =
            QStringLiteral("No safe file could be opened.");
    }

    // The dialog as it is painted with the text, or with an empty one.
    QImage Painted(const QString& text) {
        const PaintCase& c = GetParam();
        if (c.packText != 0) {
            packTexts.texts[c.packText] = text;
        }
        const std::unique_ptr<ProgramDialog> dialog = c.make(
            {test.services(packTexts), pack, appSettings}, c.packText != 0 ? QString() : text);
        QImage image;
        test.ui.OnDialog(c.templateId, [&](platform::Dialog& d) {
            image = d.grab().toImage().convertToFormat(QImage::Format_RGB32);
            d.EndDialog(2);
        });
        (void)dialog->DoModal();
        return image;
    }

    testing_support::TestPlatform test;
    testing_support::FakePackLoader packTexts{true};
    settings::LanguagePack pack{test.services(packTexts)};
    appearance::AppSettings appSettings{test.settings, pack, test.folder()};
};

// The smallest rectangle around every pixel that differs between the two images.
QRect Differences(const QImage& a, const QImage& b) {
    QRect found;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                found |= QRect(x, y, 1, 1);
            }
        }
    }
    return found;
}

TEST_P(Painting, PutsTheTextWhereTheTableSays) {
    const PaintCase& c = GetParam();
    const QString text = c.wrapped
                             ? QStringLiteral("Please enter the password for the safe private.vlt.")
                             : QStringLiteral("Hidden Lake");
    const QImage without = Painted(QString());
    const QImage with = Painted(text);
    ASSERT_EQ(with.size(), without.size());
    const QRect drawn = Differences(without, with);
    ASSERT_FALSE(drawn.isEmpty()) << "nothing painted";
    // The black pass lies one pixel up and to the left of the white one.
    const QRect where = c.where().adjusted(-1, -1, 0, 0);
    EXPECT_GE(drawn.left(), where.left()) << c.what;
    EXPECT_LE(drawn.left(), where.left() + 3) << c.what;
    EXPECT_GE(drawn.top(), where.top()) << c.what;
    EXPECT_LE(drawn.top(), where.top() + 4) << c.what;
    EXPECT_LE(drawn.right(), where.right()) << c.what;
    if (c.wrapped) {
        const int lineHeight = QFontMetrics(appearance::LabelFont()).height();
        EXPECT_GT(drawn.height(), lineHeight) << c.what << ": the message wraps";
        EXPECT_LT(drawn.right(), where.right()) << c.what << ": no line is cut at the edge";
    } else {
        EXPECT_LE(drawn.bottom(), where.bottom()) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryText, Painting, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PaintCase>& info) {
                             QString name = QString::fromLatin1(info.param.what);
                             name.replace(u' ', u'_');
                             return name.toStdString();
                         });

}  // namespace
