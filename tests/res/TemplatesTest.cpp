// SPDX-License-Identifier: GPL-3.0-or-later
#include "packs/PackNames.h"
#include "platform/Dialog.h"
#include "platform/DialogUnits.h"
#include "platform/StandardControls.h"
#include "res/Templates.h"
#include "settings/LanguagePack.h"
#include "tests/support/TestPlatform.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using testing_support::TestPlatform;

// Every text a template names exists, in every pack.
TEST(Templates, NameOnlyTextsThatEveryPackHas) {
    for (int language : {0, 1}) {
        TestPlatform test;
        settings::LanguagePack pack(test.services());
        // The index is set before loading, because it chooses the pack that is loaded.
        pack.SetLanguageIndex(language);
        ASSERT_TRUE(pack.LoadLanguagePack());
        // If loading ended on another language, the loop would check one pack twice and miss the
        // other, so the test stops here.
        ASSERT_EQ(pack.languageIndex(), language);
        for (const platform::DialogTemplate* dialogTemplate : res::kAllTemplates) {
            for (const int text : {dialogTemplate->packTitle, dialogTemplate->title}) {
                // 0 stands for no text, so there is nothing to look up. The same holds for a
                // control's packText and packPicture below.
                if (text != 0) {
                    EXPECT_FALSE(pack.PackText(text).isEmpty())
                        << "template " << dialogTemplate->id << " text " << text;
                }
            }
            for (const platform::ControlTemplate& control : dialogTemplate->controls) {
                if (control.packText != 0) {
                    EXPECT_FALSE(pack.PackText(control.packText).isEmpty())
                        << "template " << dialogTemplate->id << " control " << control.id;
                }
                if (control.packPicture != 0) {
                    EXPECT_FALSE(pack.PackPicture(control.packPicture).isNull())
                        << "template " << dialogTemplate->id << " control " << control.id;
                }
            }
        }
    }
}

// The main window's menu commands and its controls' commands reach the same bindings by number,
// so no control of the window may take the number of a menu command.
TEST(Templates, GiveTheMainWindowNoControlWithAMenuCommandsNumber) {
    for (const platform::ControlTemplate& control : res::main_dialog::kTemplate.controls) {
        // Every control is compared with every command, so a clash is reported with both the
        // control's number and the command's name.
        for (const packs::NamedCommand& command : packs::kAllCommands) {
            EXPECT_NE(control.id, packs::Number(command.command))
                << "control " << control.id << " and command " << command.name;
        }
    }
}

// Each template has distinct numbers, unique template numbers, and its controls inside it.
TEST(Templates, HoldDistinctControlsThatFitTheDialog) {
    TestPlatform test;
    // Template numbers are collected over all templates, while the set of control numbers starts
    // empty for each one. Two dialogs may therefore use the same control number.
    std::set<int> templateIds;
    for (const platform::DialogTemplate* dialogTemplate : res::kAllTemplates) {
        // insert gives false in second when the number was already in the set, which is how a
        // duplicate shows up.
        EXPECT_TRUE(templateIds.insert(dialogTemplate->id).second) << dialogTemplate->id;
        std::set<int> controlIds;
        for (const platform::ControlTemplate& control : dialogTemplate->controls) {
            EXPECT_TRUE(controlIds.insert(control.id).second)
                << "template " << dialogTemplate->id << " control " << control.id;
            // A control without a kind ends the test before a dialog is built from its template.
            ASSERT_NE(control.kind, nullptr) << dialogTemplate->id << " " << control.id;
            EXPECT_GE(control.x, 0) << dialogTemplate->id << " " << control.id;
            EXPECT_GE(control.y, 0) << dialogTemplate->id << " " << control.id;
            // Only the right edge is checked in template units. The bottom edge is left to the
            // check on the built dialog, where each control has its real height.
            EXPECT_LE(control.x + control.cx, dialogTemplate->cx)
                << dialogTemplate->id << " " << control.id;
            // 0 means that the control has no bitmap.
            if (control.bitmap != 0) {
                EXPECT_FALSE(platform::ProgramBitmap(control.bitmap).isNull())
                    << dialogTemplate->id << " " << control.id;
            }
        }
        // The dialog is built but not shown, so the controls must already have their places once
        // the constructor is done.
        const platform::Dialog dialog(test.services(), *dialogTemplate);
        for (const platform::ControlTemplate& control : dialogTemplate->controls) {
            // Every number in the template must lead to a control that was really made, before its
            // rectangle is asked for below.
            EXPECT_NE(dialog.Control(control.id), nullptr);
            // Placed, since a drop-down list's template height is that of its open list.
            EXPECT_TRUE(dialog.ClientRect().contains(dialog.ControlClientRect(control.id)))
                << dialogTemplate->id << " " << control.id;
        }
    }
}

}  // namespace
