// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "appearance/AppSettings.h"
#include "dialog_base/DialogContext.h"
#include "dialog_base/ProgramDialog.h"
#include "settings/LanguagePack.h"
#include "tests/choosers/FakeMainWindow.h"
#include "tests/support/TestPlatform.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace testing_support {

// 60 x 40 dialog units without controls: a dialog that shows only its background.
inline constexpr platform::DialogTemplate kPlainTemplate{9101, 60, 40, u"Plain", false, {}};

// The next dialog the program shows after a chooser: nothing but the program's background.
class PlainDialog final : public dialog_base::ProgramDialog {
  public:
    explicit PlainDialog(const dialog_base::DialogContext& context)
        : ProgramDialog(context, kPlainTemplate) {}
};

// A chooser's surroundings: the built packs in English, a settings record whose data folder
// a test fills, and a main window that records what it is asked.
class ChooserTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(pack.LoadLanguagePack()); }

    [[nodiscard]] dialog_base::DialogContext Context() {
        return {test.services(), pack, appSettings, &mainWindow};
    }

    // The stored value as text, or "(none)".
    [[nodiscard]] QString Stored(const QString& name) const {
        const std::optional<QVariant> value = test.settings.Read(name);
        return value ? value->toString() : QStringLiteral("(none)");
    }

    // How the next dialog the program shows looks.
    [[nodiscard]] QImage NextDialog() {
        PlainDialog next(Context());
        return next.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    QTemporaryDir dataFolder;
    TestPlatform test;
    settings::LanguagePack pack{test.services()};
    appearance::AppSettings appSettings{test.settings, pack, dataFolder.path()};
    FakeMainWindow mainWindow;
};

}  // namespace testing_support
