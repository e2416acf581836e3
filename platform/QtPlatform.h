// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileChooser.h"
#include "platform/InputPanel.h"
#include "platform/MessageBoxes.h"
#include "platform/ModalRunner.h"
#include "platform/Process.h"
#include "platform/ResourcePackLoader.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"

namespace platform {

// Runs dialogs in a nested event loop.
class QtModalRunner final : public ModalRunner {
  public:
    [[nodiscard]] int RunModal(Dialog& dialog) override;
};

// Message boxes as QMessageBox.
class QtMessageBoxes final : public MessageBoxes {
  public:
    [[nodiscard]] int Show(const MessageRequest& request) override;
};

// The file chooser as QFileDialog; saving asks before it replaces a file.
class QtFileChooser final : public FileChooser {
  public:
    [[nodiscard]] std::optional<QString> ChooseOpen(const FileRequest& request) override;
    [[nodiscard]] std::optional<QString> ChooseSave(const FileRequest& request) override;
};

// The settings key as the group "Config" of the QSettings store of TOLVANIX / Varnholt
// (an INI file in the user's configuration folder).
class QtSettingsStore final : public SettingsStore {
  public:
    [[nodiscard]] bool Ensure() override;
    [[nodiscard]] bool Exists() const override;
    [[nodiscard]] std::optional<QVariant> Read(const QString& name) const override;
    [[nodiscard]] bool Write(const QString& name, const QVariant& value) override;
    [[nodiscard]] bool Remove(const QString& name) override;
};

// The settings value that asks for the on-screen keyboard where no touch screen does: 1 asks,
// anything else leaves it to the devices.
inline constexpr char16_t kInputPanelSetting[] = u"inputPanel";

// The input method of the desktop as the input panel, only where an on-screen keyboard is the
// input: a touch screen is among the input devices or the settings ask for it. Elsewhere the
// panel is not available and every call does nothing, so that a desktop with a keyboard never
// sees an on-screen one over its dialogs.
class QtInputPanel final : public InputPanel {
  public:
    // Also tells the application's text fields whether to ask for the panel themselves.
    explicit QtInputPanel(const SettingsStore& settings);

    [[nodiscard]] bool IsAvailable() const override;
    [[nodiscard]] bool IsVisible() const override;
    void Show() override;
    void Hide() override;

  private:
    // A touch screen among the input devices, or the settings ask for the panel.
    [[nodiscard]] bool OnScreenKeyboardIsTheInput() const;

    const SettingsStore& settings_;
};

// The running process.
class QtProcess final : public Process {
  public:
    [[nodiscard]] QString ProgramFilePath() const override;
    void Terminate(int status) override;
    void Exit(int status) override;
    void QuitLoops(int status) override;
    [[nodiscard]] int QuitStatus() const override { return quitStatus_; }
    void Beep() override;

  private:
    int quitStatus_ = 0;
};

// The real platform: one of each service, as the program uses them.
class QtPlatform final {
  public:
    QtPlatform() = default;
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    // The services, for handing to the program's objects.
    [[nodiscard]] Services services();

  private:
    QtModalRunner modal_;
    QtMessageBoxes messages_;
    QtFileChooser files_;
    QtSettingsStore settings_;
    ResourcePackLoader pack_;
    QtInputPanel inputPanel_{settings_};
    QtProcess process_;
};

}  // namespace platform
