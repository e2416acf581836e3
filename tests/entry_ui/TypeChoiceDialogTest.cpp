// SPDX-License-Identifier: GPL-3.0-or-later
#include "entry_ui/CTypeChoiceDialog.h"

#include "DialogFixture.h"
#include "PaintedPixels.h"
#include "model/EntryStore.h"
#include "packs/PackNames.h"
#include "platform/DropList.h"
#include "platform/Text.h"
#include "res/TypeChoiceTemplate.h"
#include "tests/support/ScriptedUi.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using entry_ui::CTypeChoiceDialog;
using res::type_choice::kTypeList;
using testing_support::ChooseItem;
using testing_support::Press;
using testing_support::PressKey;

// The name texts of the eight default types, in store order.
constexpr int kTypeNameTexts[] = {
    packs::Number(packs::Text::kTypeLogin),        packs::Number(packs::Text::kTypeWebsite),
    packs::Number(packs::Text::kTypeBankAccount),  packs::Number(packs::Text::kTypeCreditCard),
    packs::Number(packs::Text::kTypeEmailAccount), packs::Number(packs::Text::kTypePin),
    packs::Number(packs::Text::kTypeLicense),      packs::Number(packs::Text::kTypeIdDocument)};

// The store and the dialog live as long as the test, so a test can rename the types and run the
// dialog again. The dialog sees names given after its construction, because it works on this store
// and fills its list anew on each run.
class TypeChoice : public entry_ui_tests::DialogFixture {
  protected:
    // Gives the store's eight types these names, in store order.
    void NameTypes(const QStringList& names) {
        // The store asks for its texts by number, not by position, so the names are keyed by the
        // text number of the type at the same index. The list needs at least eight names, since
        // QStringList::at must not go past the end.
        std::map<int, std::u16string> texts;
        for (int i = 0; i < 8; ++i) {
            texts[kTypeNameTexts[i]] = platform::ToU16String(names.at(i));
        }
        store.BuildDefaultTypes([&](int number) {
            // The store also asks for texts other than the eight names. Those share one filler, so
            // no test depends on them.
            const auto found = texts.find(number);
            return found == texts.end() ? std::u16string(u"caption") : found->second;
        });
    }

    // Runs the dialog with the step and returns its result.
    int Run(const std::function<void(platform::Dialog&)>& step) {
        // The step has to be registered before DoModal, which runs it while the dialog is open and
        // returns only once the dialog has closed. The result is the number of the closing button,
        // 1 or 2 in these tests.
        test.ui.OnDialog(res::type_choice::kTemplate.id, step);
        return dialog.DoModal();
    }

    // Reads the items from the open control in the order shown, so the dialog's sorting is part of
    // what gets compared.
    static QStringList Items(platform::Dialog& d) {
        const auto* list = d.ControlAs<platform::DropList>(kTypeList);
        QStringList items;
        for (int i = 0; i < list->count(); ++i) {
            items << list->itemText(i);
        }
        return items;
    }

    model::EntryStore store;
    // Declared after the store because members are built in this order and the dialog is
    // constructed with the store.
    CTypeChoiceDialog dialog{Context(), store};
};

// Deliberately not in alphabetical order, so that a row in the list and an index in the store
// differ: Accounts is row 0 but index 2, and Notes is row 2 but index 0.
const QStringList kStoredNames{QStringLiteral("Notes"),    QStringLiteral("Cards"),
                               QStringLiteral("Accounts"), QStringLiteral("Pins"),
                               QStringLiteral("Routers"),  QStringLiteral("Servers"),
                               QStringLiteral("Tickets"),  QStringLiteral("Wifi")};

TEST_F(TypeChoice, ListsTheNamesSortedAndResolvesTheChoiceByName) {
    NameTypes(kStoredNames);
    // Rows 0, 1 and 2 must give the indexes 2, 1 and 0. A dialog that returned the row itself
    // would pass for Cards only.
    for (const auto& [name, index] :
         {std::pair{"Accounts", 2}, std::pair{"Cards", 1}, std::pair{"Notes", 0}}) {
        // The init capture gives the lambda a variable of its own, because not every C++ level
        // lets a lambda capture a structured binding.
        EXPECT_EQ(Run([&, name = name](platform::Dialog& d) {
                      EXPECT_EQ(d.windowTitle(), pack.PackText(packs::Text::kNewEntryTitle));
                      const QStringList items = Items(d);
                      EXPECT_EQ(items.mid(0, 3),
                                (QStringList{QStringLiteral("Accounts"), QStringLiteral("Cards"),
                                             QStringLiteral("Notes")}));
                      EXPECT_EQ(items.size(), 8);
                      ChooseItem(d, kTypeList, QString::fromLatin1(name));
                      Press(d, 1);
                  }),
                  1)
            << name;
        EXPECT_EQ(dialog.chosenTypeIndex(), index) << name;
    }
}

TEST_F(TypeChoice, OkRightAfterOpeningGivesTheFirstSortedName) {
    NameTypes(kStoredNames);
    EXPECT_EQ(Run([](platform::Dialog& d) {
                  // Row 0 is selected without any action by the user, so Return alone is a
                  // complete choice.
                  EXPECT_EQ(d.ControlAs<platform::DropList>(kTypeList)->GetCurSel(), 0);
                  PressKey(d, Qt::Key_Return);
              }),
              1);
    // Row 0 shows Accounts, which the store holds at index 2.
    EXPECT_EQ(dialog.chosenTypeIndex(), 2);
}

TEST_F(TypeChoice, OkRightAfterOpeningOnThePacksTypesGivesTheFirstSortedName) {
    for (const int language : {0, 1}) {
        UseLanguage(language);
        // The names now come from the loaded pack, so the first sorted name can be a different
        // type in each language. The expected index is therefore worked out below instead of being
        // written down.
        store.BuildDefaultTypes([&](int number) { return pack.PackTextU16(number); });
        QStringList names;
        for (const model::EntryType& type : store.types()) {
            names << platform::ToQString(type.typeName);
        }
        // Follows the order of the dialog's list, which ignores case. Only the front item matters
        // here.
        names.sort(Qt::CaseInsensitive);
        EXPECT_EQ(Run([](platform::Dialog& d) { Press(d, 1); }), 1);
        EXPECT_EQ(dialog.chosenTypeIndex(),
                  store.FindTypeIndex(platform::ToU16String(names.front())));
    }
}

TEST_F(TypeChoice, EitherOfTwoTypesWithOneNameGivesTheFirst) {
    QStringList names = kStoredNames;
    // Indexes 1 and 5 now share a name. Sorted, the list begins Accounts, Cards, Cards, Notes, so
    // the two equal items are rows 1 and 2.
    names[5] = QStringLiteral("Cards");
    NameTypes(names);
    EXPECT_EQ(Run([](platform::Dialog& d) {
                  auto* list = d.ControlAs<platform::DropList>(kTypeList);
                  ASSERT_EQ(list->itemText(1), QStringLiteral("Cards"));
                  ASSERT_EQ(list->itemText(2), QStringLiteral("Cards"));
                  // The second of the two items, as the user picks it from the list.
                  list->setCurrentIndex(2);
                  // Qt emits activated only for a choice made by the user, not for
                  // setCurrentIndex, so the test sends it itself.
                  Q_EMIT list->activated(2);
                  Press(d, 1);
              }),
              1);
    // The choice is resolved by its name, and the search stops at the first match. Row 2 therefore
    // gives index 1 and not 5.
    EXPECT_EQ(dialog.chosenTypeIndex(), 1);
}

TEST_F(TypeChoice, TheAllTypesTextIsNeverAChoice) {
    QStringList names = kStoredNames;
    // A stored type carries the very text that stands for all types, so the list does offer it as
    // an item.
    names[0] = pack.PackText(packs::Text::kAllTypes);
    NameTypes(names);
    EXPECT_EQ(Run([&](platform::Dialog& d) {
                  ChooseItem(d, kTypeList, pack.PackText(packs::Text::kAllTypes));
                  Press(d, 1);
                  // OK is refused for that text and the dialog stays open, so the same run can go
                  // on to pick Cards and close with 1.
                  EXPECT_TRUE(d.IsRunning());
                  ChooseItem(d, kTypeList, QStringLiteral("Cards"));
                  Press(d, 1);
              }),
              1);
    EXPECT_EQ(dialog.chosenTypeIndex(), 1);
}

TEST_F(TypeChoice, AnEmptyListLetsOnlyCancelClose) {
    // The store is never filled in this test, so the list has no items and no row that OK could
    // take.
    EXPECT_EQ(Run([](platform::Dialog& d) {
                  EXPECT_EQ(Items(d), QStringList());
                  Press(d, 1);
                  EXPECT_TRUE(d.IsRunning());
                  PressKey(d, Qt::Key_Return);
                  EXPECT_TRUE(d.IsRunning());
                  Press(d, 2);
              }),
              2);
}

TEST_F(TypeChoice, PaintsItsLabelBesideTheListAFewPixelsLower) {
    constexpr QRgb kGrey = qRgb(0x80, 0x80, 0x80);
    for (const int language : {0, 1}) {
        UseLanguage(language);
        // All three channels are equal, so the order of red and blue in the stored colour makes no
        // difference to the grey looked for in the image.
        appSettings.SetBackgroundColor(0x00808080);
        NameTypes(kStoredNames);
        EXPECT_EQ(Run([&](platform::Dialog& d) {
                      const QRect list = d.ControlClientRect(kTypeList);
                      // The picture has to be taken inside the step, while the dialog is still
                      // open.
                      const QImage image = entry_ui_tests::GrabDialog(d);
                      // Everything painted lies in the label's rectangle, white and black.
                      const QRect label(5, list.top() + 4, 150, list.height());
                      const QRect painted =
                          entry_ui_tests::PaintedBounds(d, image, kGrey, image.rect());
                      ASSERT_FALSE(painted.isEmpty());
                      // One pixel of slack is allowed on the left and at the top, so painting may
                      // begin at x 4 although the label begins at x 5.
                      EXPECT_TRUE(label.adjusted(-1, -1, 0, 0).contains(painted))
                          << painted.x() << "," << painted.y() << " " << painted.width() << "x"
                          << painted.height();
                      // Lying inside the label is not enough, since a stray mark anywhere in it
                      // would pass. These two limits tie the text to the label's upper left
                      // corner.
                      EXPECT_LE(painted.left(), 6);
                      EXPECT_LE(painted.top(), label.top() + 4);
                      // The text ends before the list begins.
                      EXPECT_LT(painted.right(), list.left());
                      Press(d, 2);
                  }),
                  2);
    }
}

}  // namespace
