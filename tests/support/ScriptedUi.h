// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "packs/PackNames.h"
#include "platform/Dialog.h"
#include "platform/FileChooser.h"
#include "platform/MessageBoxes.h"
#include "platform/ModalRunner.h"
#include "tests/support/QtPrinters.h"

#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace testing_support {

// Results a scripted modal run gives when the script does not fit what happened.
inline constexpr int kUnscripted = -999001;  // a dialog opened with no step for it
inline constexpr int kLeftOpen = -999002;    // the step left its dialog running

// The test seam for every modal thing: a queue of steps, one per dialog, message box or
// file chooser that the code under test opens, taken in order and run synchronously. What
// opens without its step fails the test with the dialog's template number, instead of hanging.
class ScriptedUi final : public platform::ModalRunner,
                         public platform::MessageBoxes,
                         public platform::FileChooser {
  public:
    using DialogStep = std::function<void(platform::Dialog&)>;
    using MessageCheck = std::function<void(const platform::MessageRequest&)>;
    // Which of the file chooser's two dialogs was asked for.
    enum class FileMode { kOpen, kSave };
    using FileCheck = std::function<void(FileMode, const platform::FileRequest&)>;

    ScriptedUi() = default;
    ScriptedUi(const ScriptedUi&) = delete;
    ScriptedUi& operator=(const ScriptedUi&) = delete;
    // Fails the test when steps are left over.
    ~ScriptedUi() override;

    // The next modal dialog must be of this template; the step works it and should end it.
    void OnDialog(int templateId, DialogStep step);
    // The same step, put in front of the steps scripted so far: for a dialog that opens
    // before the ones it opens itself.
    void OnDialogFirst(int templateId, DialogStep step);
    // The next message box gets this answer; the check may look at what it shows.
    void OnMessage(int answer, MessageCheck check = {});
    // The next open or save chooser returns this path (nothing: the user cancelled); the check
    // may look at what it was asked.
    void OnFileChooser(std::optional<QString> path, FileCheck check = {});

    // The number of steps not yet taken.
    [[nodiscard]] std::size_t Remaining() const { return steps_.size(); }
    // Every message box shown, in order.
    [[nodiscard]] const std::vector<platform::MessageRequest>& Messages() const {
        return messages_;
    }
    // The template numbers of every dialog run, in order.
    [[nodiscard]] const std::vector<int>& DialogsRun() const { return dialogsRun_; }

    [[nodiscard]] int RunModal(platform::Dialog& dialog) override;
    [[nodiscard]] int Show(const platform::MessageRequest& request) override;
    [[nodiscard]] std::optional<QString> ChooseOpen(const platform::FileRequest& request) override;
    [[nodiscard]] std::optional<QString> ChooseSave(const platform::FileRequest& request) override;

  private:
    struct DialogEntry {
        int templateId;
        DialogStep step;
    };
    struct MessageEntry {
        int answer;
        MessageCheck check;
    };
    struct FileEntry {
        std::optional<QString> path;
        FileCheck check;
    };
    using Step = std::variant<DialogEntry, MessageEntry, FileEntry>;

    std::optional<QString> TakeFileStep(FileMode mode, const platform::FileRequest& request);

    std::deque<Step> steps_;
    std::vector<platform::MessageRequest> messages_;
    std::vector<int> dialogsRun_;
};

// Presses a button of a running dialog by number, as a user would: it must be shown and enabled.
void Press(platform::Dialog& dialog, int buttonId);
// Types a text into a field of a running dialog, replacing what it held.
void Type(platform::Dialog& dialog, int fieldId, const QString& text);
// Sends a key to the dialog's focused control (or the dialog itself), as the keyboard does.
void PressKey(platform::Dialog& dialog, Qt::Key key);
// Runs a command of the dialog's menu bar by number, as choosing the menu item does: the item
// must be there and enabled; the command has run when this returns.
void RunMenuCommand(platform::Dialog& dialog, int command);
// The same by the command's name.
inline void RunMenuCommand(platform::Dialog& dialog, packs::Command command) {
    RunMenuCommand(dialog, packs::Number(command));
}
// Chooses the item with this text in a drop-down list, as the user does from its popup.
void ChooseItem(platform::Dialog& dialog, int listId, const QString& text);
// Taps a row of a list in report view with the mouse; row -1 taps the empty space below the rows.
void TapRow(platform::Dialog& dialog, int listId, int row);
// Lets the event loop run until done() holds or the time is up; true when it holds.
[[nodiscard]] bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs = 5000);

}  // namespace testing_support
