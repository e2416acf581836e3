#pragma once

#include "platform/Dialog.h"

namespace appearance {

class AppSettings;

// A dialog whose background is the one the user chose: the settings' picture or colour. Every
// dialog of the program is built on it except the colour and picture choosers, which keep the
// platform's background.
class PaintedDialog : public platform::Dialog {
    Q_OBJECT

  public:
    PaintedDialog(const platform::Services& services,
                  const platform::DialogTemplate& dialogTemplate, AppSettings& settings,
                  QWidget* owner = nullptr, const ControlFactory& factory = {});

    // The settings record the background comes from.
    [[nodiscard]] AppSettings& appSettings() const { return settings_; }

  protected:
    void OnEraseBackground(QPainter& painter) override;

  private:
    AppSettings& settings_;
};

}  // namespace appearance
