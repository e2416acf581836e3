// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialog_base/DialogContext.h"
#include "platform/Dialog.h"

namespace dialog_base {

// The base of every dialog of the program. Before a dialog's own initialisation it gives the
// dialog the pack texts of its template and the title its template names; it paints the
// background the user chose (a dialog that keeps the platform's, or paints its own, overrides
// OnEraseBackground).
class ProgramDialog : public platform::Dialog {
    Q_OBJECT

  public:
    ProgramDialog(const DialogContext& context, const platform::DialogTemplate& dialogTemplate,
                  QWidget* owner = nullptr, const ControlFactory& factory = {});

    // What the dialog was made with.
    [[nodiscard]] const DialogContext& context() const { return context_; }
    // The language pack.
    [[nodiscard]] settings::LanguagePack& pack() const { return context_.pack; }
    // The settings record the background comes from.
    [[nodiscard]] appearance::AppSettings& appSettings() const { return context_.settings; }

  protected:
    void OnCommonInit() final;
    void OnEraseBackground(QPainter& painter) override;

  private:
    const DialogContext context_;
};

}  // namespace dialog_base
