// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileChooser.h"
#include "platform/InputPanel.h"
#include "platform/MessageBoxes.h"
#include "platform/ModalRunner.h"
#include "platform/Process.h"
#include "platform/ResourcePackLoader.h"
#include "platform/Services.h"

#include "settings_file/FileSettingsStore.h"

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

// The input method of the desktop as the input panel.
class QtInputPanel final : public InputPanel {
  public:
    [[nodiscard]] bool IsAvailable() const override;
    [[nodiscard]] bool IsVisible() const override;
    void Show() override;
    void Hide() override;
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
    settings_file::FileSettingsStore settings_;
    ResourcePackLoader pack_;
    QtInputPanel inputPanel_;
    QtProcess process_;
};

}  // namespace platform
