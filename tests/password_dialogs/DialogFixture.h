// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "appearance/AppSettings.h"
#include "dialog_base/DialogContext.h"
#include "platform/Dialog.h"
#include "safe/memory/Secret.h"
#include "settings/LanguagePack.h"
#include "tests/support/TestPlatform.h"

#include <QLineEdit>
#include <QString>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace safe {

// Prints a secret readably in test failures.
inline void PrintTo(const SecretText& text, std::ostream* out) {
    *out << '"'
         << QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString()
         << '"';
}

}  // namespace safe

namespace dialogs_test {

// A secret holding the text.
inline safe::SecretText Secret(const QString& text) {
    return safe::SecretText(text.toStdU16String());
}

// The dialogs of the program on the built "us" pack, with a scripted platform.
class DialogTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(pack.LoadLanguagePack()); }

    [[nodiscard]] dialog_base::DialogContext context() {
        return {test.services(), pack, appSettings};
    }
    // A field of a dialog.
    [[nodiscard]] static QLineEdit& Field(const platform::Dialog& dialog, int id) {
        return *dialog.ControlAs<QLineEdit>(id);
    }

    testing_support::TestPlatform test;
    settings::LanguagePack pack{test.services()};
    appearance::AppSettings appSettings{test.settings, pack, test.folder()};
};

}  // namespace dialogs_test
