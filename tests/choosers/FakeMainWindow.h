// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialog_base/MainWindowLink.h"

#include <QString>
#include <QStringList>
#include <QWidget>

namespace testing_support {

// A main window that only records what the dialogs ask of it, in order.
class FakeMainWindow final : public dialog_base::MainWindowLink {
  public:
    [[nodiscard]] QWidget& Window() override { return window; }
    void RebuildMenuBar() override { calls << QStringLiteral("RebuildMenuBar"); }
    void ApplyTexts() override { calls << QStringLiteral("ApplyTexts"); }
    void FillTypeBox() override { calls << QStringLiteral("FillTypeBox"); }
    void FillEntryList() override { calls << QStringLiteral("FillEntryList"); }
    void RefreshList() override { calls << QStringLiteral("RefreshList"); }
    void DeleteAllRows() override { calls << QStringLiteral("DeleteAllRows"); }
    [[nodiscard]] dialog_base::SelectedRow Selection() const override { return {}; }
    void RepaintAll() override { calls << QStringLiteral("RepaintAll"); }
    [[nodiscard]] bool AskToSaveChanges(int noFileText, int namedText) override {
        calls << QStringLiteral("AskToSaveChanges %1 %2").arg(noFileText).arg(namedText);
        return saveAnswer;
    }

    QWidget window;
    QStringList calls;
    bool saveAnswer = true;  // what AskToSaveChanges answers: false when the caller must stop
};

}  // namespace testing_support
