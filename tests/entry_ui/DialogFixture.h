// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "appearance/AppSettings.h"
#include "dialog_base/DialogContext.h"
#include "settings/LanguagePack.h"
#include "tests/support/TestPlatform.h"

#include <gtest/gtest.h>

namespace entry_ui_tests {

// The dialogs of entry editing on the built packs, in the language a test asks for, with a
// settings record over a temporary store.
class DialogFixture : public testing::Test {
  protected:
    // Loads the pack of the language (0 "us", 1 "de").
    void UseLanguage(int language) {
        pack.SetLanguageIndex(language);
        ASSERT_TRUE(pack.LoadLanguagePack());
        ASSERT_EQ(pack.languageIndex(), language);
    }

    void SetUp() override { UseLanguage(0); }

    // What a dialog is made with.
    [[nodiscard]] dialog_base::DialogContext Context() {
        return {test.services(), pack, appSettings};
    }

    testing_support::TestPlatform test;
    settings::LanguagePack pack{test.services()};
    appearance::AppSettings appSettings{test.settings, pack, test.folder()};
};

}  // namespace entry_ui_tests
