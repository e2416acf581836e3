// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialog_base/ProgramDialog.h"
#include "packs/PackNames.h"

#include <QTimer>

#include <functional>

namespace dialogs::password {

// The notice shown while slow work runs (template 161), with Cancel (button 2, Enter and
// Escape alike); it ends by itself with kDone once the work is done.
class CBusyDialog final : public dialog_base::ProgramDialog {
    Q_OBJECT

  public:
    // The results of a showing.
    enum Outcome : int { kDone = 1, kCancelled = 2 };

    explicit CBusyDialog(const dialog_base::DialogContext& context, QWidget* owner = nullptr);

    // Runs work on a thread of its own that owns a copy of it. A quick work shows nothing; a
    // slow one shows the notice until it is done (true) or the user cancels (false), when the
    // work is left to end on its own and its copy, with all it holds, goes when it ends.
    [[nodiscard]] bool Run(const std::function<void()>& work);
    // Shows the notice with the pack's text until done holds (true) or the user
    // cancels (false); for work that runs elsewhere, such as a save waiting for another writer.
    [[nodiscard]] bool ShowUntil(packs::Text text, const std::function<bool()>& done);

  protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnPaint(QPainter& painter) override;

  private:
    QTimer poll_;
    std::function<bool()> done_;
    packs::Text text_;
};

}  // namespace dialogs::password
