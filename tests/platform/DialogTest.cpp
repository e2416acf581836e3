#include "platform/Dialog.h"
#include "platform/DialogUnits.h"
#include "platform/DropList.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TestPlatform.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;
using testing_support::Press;
using testing_support::PressKey;
using testing_support::TestPlatform;

constexpr ControlTemplate kProbeControls[] = {
    {1020, ControlKind::Edit, 7, 22, 125, 14},
    {2, ControlKind::Button, 7, 43, 50, 14, platform::kStyleNone, u"Cancel"},
    {1, ControlKind::DefaultButton, 82, 43, 50, 14, platform::kStyleNone, u"OK"},
    {3, ControlKind::Button, 7, 60, 50, 14, platform::kStyleNone, u"Other"},
};
constexpr DialogTemplate kProbe{901, 139, 80, u"Probe", false, kProbeControls};
constexpr DialogTemplate kProbeWithTitleOk{902, 139, 80, u"Probe", true, kProbeControls};

// A dialog that records its handlers; button 3 ends it with -300, and OK can be made inert
// as the main window's is.
class ProbeDialog final : public platform::Dialog {
  public:
    ProbeDialog(const platform::Services& services, const DialogTemplate& dialogTemplate)
        : platform::Dialog(services, dialogTemplate) {
        BindCommand(3, [this] { EndDialog(-300); });
    }
    bool inertOk = false;
    int initialised = 0;

  protected:
    void OnInitDialog() override { ++initialised; }
    void OnOK() override {
        if (!inertOk) {
            EndDialog(1);
        }
    }
};

TEST(DialogUnits, ConvertLikeMulDivForEachEdge) {
    const platform::BaseUnits units{7, 14};
    struct Case {
        int units;
        int x;
        int y;
    };
    for (const Case c : {Case{0, 0, 0}, Case{2, 4, 4}, Case{3, 5, 5}, Case{4, 7, 7},
                         Case{16, 28, 28}, Case{135, 236, 236}, Case{153, 268, 268}}) {
        EXPECT_EQ(platform::DialogUnitsToPixelsX(c.units, units), c.x) << c.units;
        EXPECT_EQ(platform::DialogUnitsToPixelsY(c.units, units), c.y) << c.units;
    }
    EXPECT_EQ(platform::DialogRectToPixels(3, 20, 130, 102, units), QRect(5, 35, 228, 179));
}

TEST(DialogUnits, DialogFontHasTheLayoutsBaseUnits) {
    const platform::BaseUnits units = platform::BaseUnitsOf(platform::DialogFont());
    EXPECT_EQ(units.cx, 7);
    EXPECT_EQ(units.cy, 14);
}

TEST(Dialog, PlacesControlsByNumberAndMapsScreenRectangles) {
    TestPlatform test;
    ProbeDialog dialog(test.services(), kProbe);
    const platform::BaseUnits units = dialog.Units();
    const QRect field = platform::DialogRectToPixels(7, 22, 125, 14, units);
    EXPECT_EQ(dialog.ControlClientRect(1020), field);
    EXPECT_EQ(dialog.ControlScreenRect(1020),
              field.translated(0, platform::DialogUnitsToPixelsY(16, units)));
    EXPECT_EQ(dialog.size(), QSize(platform::DialogUnitsToPixelsX(139, units),
                                   platform::DialogUnitsToPixelsY(80, units)));
    EXPECT_NE(dialog.ControlAs<QLineEdit>(1020), nullptr);
    EXPECT_EQ(dialog.Control(4242), nullptr);
}

TEST(Dialog, ScriptedRunReturnsTheResultTheStepEndsWith) {
    TestPlatform test;
    ProbeDialog dialog(test.services(), kProbe);
    test.ui.OnDialog(901, [](platform::Dialog& d) { Press(d, 3); });
    test.ui.OnDialog(901, [](platform::Dialog& d) { Press(d, 1); });
    EXPECT_EQ(dialog.DoModal(), -300);
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.initialised, 2);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(Dialog, NestedDialogsRunInsideTheOuterStep) {
    TestPlatform test;
    ProbeDialog outer(test.services(), kProbe);
    ProbeDialog inner(test.services(), kProbeWithTitleOk);
    int innerResult = 0;
    test.ui.OnDialog(901, [&](platform::Dialog& d) {
        innerResult = inner.DoModal();
        Press(d, 2);
    });
    test.ui.OnDialog(902, [](platform::Dialog& d) { Press(d, 3); });
    EXPECT_EQ(outer.DoModal(), 2);
    EXPECT_EQ(innerResult, -300);
    EXPECT_EQ(test.ui.DialogsRun(), (std::vector<int>{901, 902}));
}

TEST(Dialog, UnscriptedDialogFailsWithItsTemplateNumberInsteadOfHanging) {
    TestPlatform test;
    ProbeDialog dialog(test.services(), kProbe);
    int result = 0;
    EXPECT_NONFATAL_FAILURE(result = dialog.DoModal(), "dialog 901 opened without a script step");
    EXPECT_EQ(result, testing_support::kUnscripted);
    EXPECT_FALSE(dialog.IsRunning());
}

TEST(Dialog, StepThatLeavesItsDialogOpenFails) {
    TestPlatform test;
    ProbeDialog dialog(test.services(), kProbe);
    test.ui.OnDialog(901, [](platform::Dialog&) {});
    int result = 0;
    EXPECT_NONFATAL_FAILURE(result = dialog.DoModal(), "the script left dialog 901 open");
    EXPECT_EQ(result, testing_support::kLeftOpen);
}

TEST(Dialog, EnterRunsOkAndEscapeRunsCancelFromAField) {
    TestPlatform test;
    ProbeDialog dialog(test.services(), kProbe);
    for (const auto& [key, expected] : {std::pair{Qt::Key_Return, 1}, std::pair{Qt::Key_Enter, 1},
                                        std::pair{Qt::Key_Escape, 2}}) {
        test.ui.OnDialog(901, [key = key](platform::Dialog& d) {
            d.ControlAs<QLineEdit>(1020)->setFocus();
            QTest::keyClick(d.Control(1020), key);
        });
        EXPECT_EQ(dialog.DoModal(), expected) << key;
    }
}

TEST(Dialog, EnterOnAFocusedButtonStillRunsOk) {
    TestPlatform test;
    ProbeDialog dialog(test.services(), kProbe);
    test.ui.OnDialog(901,
                     [](platform::Dialog& d) { QTest::keyClick(d.Control(3), Qt::Key_Return); });
    EXPECT_EQ(dialog.DoModal(), 1);
}

TEST(Dialog, EnterDoesNothingWhenOkDoesNothing) {
    TestPlatform test;
    ProbeDialog dialog(test.services(), kProbe);
    dialog.inertOk = true;
    test.ui.OnDialog(901, [](platform::Dialog& d) {
        PressKey(d, Qt::Key_Return);
        EXPECT_TRUE(d.IsRunning());
        Press(d, 2);
    });
    EXPECT_EQ(dialog.DoModal(), 2);
}

TEST(Dialog, CloseRequestRunsOkOnlyWhereTheTitleBarOkIsKept) {
    TestPlatform test;
    ProbeDialog plain(test.services(), kProbe);
    ProbeDialog withOk(test.services(), kProbeWithTitleOk);
    EXPECT_FALSE(plain.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(withOk.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    test.ui.OnDialog(901, [](platform::Dialog& d) { EXPECT_TRUE(d.close()); });
    test.ui.OnDialog(902, [](platform::Dialog& d) { EXPECT_TRUE(d.close()); });
    EXPECT_EQ(plain.DoModal(), 2);
    EXPECT_EQ(withOk.DoModal(), 1);
}

TEST(Dialog, RefusedCloseRequestKeepsTheDialogOpen) {
    TestPlatform test;
    ProbeDialog dialog(test.services(), kProbeWithTitleOk);
    dialog.inertOk = true;
    test.ui.OnDialog(902, [](platform::Dialog& d) {
        EXPECT_FALSE(d.close());
        EXPECT_TRUE(d.IsRunning());
        Press(d, 2);
    });
    EXPECT_EQ(dialog.DoModal(), 2);
}

TEST(DropList, KeepsItemsSortedAndFindsPrefixesWithoutCase) {
    platform::DropList list(true);
    for (const char16_t* text : {u"Notes", u"bank", u"All types", u"Cards"}) {
        list.AddString(QString::fromUtf16(text));
    }
    QStringList items;
    for (int i = 0; i < list.count(); ++i) {
        items << list.itemText(i);
    }
    EXPECT_EQ(items, (QStringList{QStringLiteral("All types"), QStringLiteral("bank"),
                                  QStringLiteral("Cards"), QStringLiteral("Notes")}));
    EXPECT_EQ(list.FindString(QStringLiteral("BA")), 1);
    EXPECT_EQ(list.FindString(QStringLiteral("all")), 0);
    EXPECT_EQ(list.FindString(QStringLiteral("Banks")), -1);
    EXPECT_EQ(list.FindStringExact(QStringLiteral("cards")), -1);
    EXPECT_EQ(list.FindStringExact(QStringLiteral("Cards")), 2);
    list.SetCurSel(list.count());
    EXPECT_EQ(list.GetCurSel(), -1);
}

}  // namespace
