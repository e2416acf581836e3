// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/ScriptedUi.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace testing_support {

// Keeps one queue of scripted steps and answers the modal requests of the code under test from its
// front. Tests add steps with the On... methods; RunModal, Show and the two choosers record or
// check what was asked, remove the matching front step and run it synchronously. A request that
// finds no fitting step fails the test and gets a fallback result, so the code under test can
// carry on. The free functions below work a dialog from inside a step, and steps still queued at
// destruction fail the test.
ScriptedUi::~ScriptedUi() {
    EXPECT_EQ(steps_.size(), 0U) << "script steps were left over";
}

void ScriptedUi::OnDialog(int templateId, DialogStep step) {
    steps_.emplace_back(DialogEntry{templateId, std::move(step)});
}

// Each call goes ahead of the earlier ones, so two calls in a row run in reverse: scripting 146
// and then 132 this way expects 132 first.
void ScriptedUi::OnDialogFirst(int templateId, DialogStep step) {
    steps_.emplace_front(DialogEntry{templateId, std::move(step)});
}

void ScriptedUi::OnMessage(int answer, MessageCheck check) {
    steps_.emplace_back(MessageEntry{answer, std::move(check)});
}

void ScriptedUi::OnFileChooser(std::optional<QString> path, FileCheck check) {
    steps_.emplace_back(FileEntry{std::move(path), std::move(check)});
}

int ScriptedUi::RunModal(platform::Dialog& dialog) {
    dialogsRun_.push_back(dialog.TemplateId());
    // A dialog that has already ended takes no step; it is still recorded in dialogsRun_, and its
    // own result is returned.
    if (!dialog.IsRunning()) {
        return dialog.result();
    }
    const DialogEntry* entry = steps_.empty() ? nullptr : std::get_if<DialogEntry>(&steps_.front());
    // A step that does not fit stays queued. With 146 at the front, opening 132 fails here and
    // returns -999001, while the 146 step still waits for its dialog.
    if (entry == nullptr || entry->templateId != dialog.TemplateId()) {
        ADD_FAILURE() << "dialog " << dialog.TemplateId() << " opened without a script step";
        dialog.EndDialog(kUnscripted);
        return kUnscripted;
    }
    // Copied before the pop, which destroys the entry. Popping before the call lets the step open
    // further dialogs: the nested RunModal then finds the next step at the front.
    const DialogStep step = entry->step;
    steps_.pop_front();
    dialog.show();
    step(dialog);
    if (dialog.IsRunning()) {
        ADD_FAILURE() << "the script left dialog " << dialog.TemplateId() << " open";
        dialog.EndDialog(kLeftOpen);
    }
    return dialog.result();
}

int ScriptedUi::Show(const platform::MessageRequest& request) {
    messages_.push_back(request);
    const MessageEntry* entry =
        steps_.empty() ? nullptr : std::get_if<MessageEntry>(&steps_.front());
    if (entry == nullptr) {
        ADD_FAILURE() << "message box \"" << request.text.toStdString()
                      << "\" shown without a script step";
        return platform::kAnswerCancel;
    }
    // The copy outlives the popped entry, and the check runs with the queue already advanced.
    const MessageEntry taken = *entry;
    steps_.pop_front();
    if (taken.check) {
        taken.check(request);
    }
    return taken.answer;
}

std::optional<QString> ScriptedUi::ChooseOpen(const platform::FileRequest& request) {
    return TakeFileStep(FileMode::kOpen, request);
}

std::optional<QString> ScriptedUi::ChooseSave(const platform::FileRequest& request) {
    return TakeFileStep(FileMode::kSave, request);
}

// Open and save requests share one kind of step and the mode is not compared here, so a script
// that cares which chooser appeared must test the mode in its check.
std::optional<QString> ScriptedUi::TakeFileStep(FileMode mode,
                                                const platform::FileRequest& request) {
    const FileEntry* entry = steps_.empty() ? nullptr : std::get_if<FileEntry>(&steps_.front());
    if (entry == nullptr) {
        ADD_FAILURE() << "file chooser (" << (mode == FileMode::kOpen ? "open" : "save")
                      << ") shown without a script step";
        return std::nullopt;
    }
    const FileEntry taken = *entry;
    steps_.pop_front();
    if (taken.check) {
        taken.check(mode, request);
    }
    return taken.path;
}

// The assertions leave only this helper, not the step that called it, so later lines of the step
// still run after a failure. The visibility test relies on RunModal having shown the dialog before
// the step.
void Press(platform::Dialog& dialog, int buttonId) {
    ASSERT_TRUE(dialog.IsRunning()) << "dialog " << dialog.TemplateId() << " is not running";
    auto* button = dialog.ControlAs<QAbstractButton>(buttonId);
    ASSERT_NE(button, nullptr) << "no button " << buttonId;
    ASSERT_TRUE(button->isVisible()) << "button " << buttonId << " is hidden";
    ASSERT_TRUE(button->isEnabled()) << "button " << buttonId << " is disabled";
    button->click();
}

// Replaces the whole text at once; QLineEdit then emits textChanged but not textEdited, which is
// kept for edits by the user.
void Type(platform::Dialog& dialog, int fieldId, const QString& text) {
    ASSERT_TRUE(dialog.IsRunning()) << "dialog " << dialog.TemplateId() << " is not running";
    auto* field = dialog.ControlAs<QLineEdit>(fieldId);
    ASSERT_NE(field, nullptr) << "no field " << fieldId;
    field->setText(text);
}

void RunMenuCommand(platform::Dialog& dialog, int command) {
    ASSERT_TRUE(dialog.IsRunning()) << "dialog " << dialog.TemplateId() << " is not running";
    ASSERT_NE(dialog.MenuBar(), nullptr) << "dialog " << dialog.TemplateId() << " has no menu bar";
    for (QAction* item : dialog.MenuBar()->findChildren<QAction*>()) {
        // Separators and submenu titles are actions too and must be passed over. An item without
        // data reads as 0, so command 0 would match the first such item.
        if (!item->isSeparator() && item->menu() == nullptr && item->data().toInt() == command) {
            ASSERT_TRUE(item->isEnabled()) << "menu command " << command << " is disabled";
            item->trigger();
            // Menu commands reach the window from the event loop, once the menu has let go.
            QCoreApplication::sendPostedEvents(&dialog, QEvent::MetaCall);
            // The first match ends the search, so the list of actions is not touched again after
            // the command has run.
            return;
        }
    }
    FAIL() << "no menu command " << command;
}

void ChooseItem(platform::Dialog& dialog, int listId, const QString& text) {
    ASSERT_TRUE(dialog.IsRunning()) << "dialog " << dialog.TemplateId() << " is not running";
    auto* list = dialog.ControlAs<QComboBox>(listId);
    ASSERT_NE(list, nullptr) << "no drop-down list " << listId;
    ASSERT_TRUE(list->isVisible() && list->isEnabled()) << "list " << listId << " cannot be used";
    const int index = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ASSERT_GE(index, 0) << "list " << listId << " has no item " << text.toStdString();
    // What the popup does when the user picks an item: select it, then report the choice.
    list->setCurrentIndex(index);
    // Setting the index emits no activated signal, so it is sent by hand, also when the item was
    // already the current one.
    Q_EMIT list->activated(index);
}

void TapRow(platform::Dialog& dialog, int listId, int row) {
    ASSERT_TRUE(dialog.IsRunning()) << "dialog " << dialog.TemplateId() << " is not running";
    auto* list = dialog.ControlAs<QTreeView>(listId);
    ASSERT_NE(list, nullptr) << "no list " << listId;
    // The point for an empty-space tap, near the lower left corner: a viewport 200 pixels high
    // gives (5, 195). A row of 0 or more replaces it below.
    QPoint at(5, list->viewport()->height() - 5);
    if (row >= 0) {
        const QModelIndex index = list->model()->index(row, 0);
        ASSERT_TRUE(index.isValid()) << "list " << listId << " has no row " << row;
        // Scrolling comes first because visualRect is in viewport coordinates, and the click must
        // land inside the visible part.
        list->scrollTo(index);
        at = list->visualRect(index).center();
    } else {
        ASSERT_FALSE(list->indexAt(at).isValid()) << "list " << listId << " has no empty space";
    }
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// The condition is tested before the deadline, so one that already holds succeeds without running
// events, and one that comes true during the last wait still counts.
bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QTest::qWait(1);
    }
    return true;
}

void PressKey(platform::Dialog& dialog, Qt::Key key) {
    ASSERT_TRUE(dialog.IsRunning()) << "dialog " << dialog.TemplateId() << " is not running";
    // The target is the dialog's own focus widget, not the application's, so the key does not
    // depend on which window is active.
    QWidget* target = dialog.focusWidget() != nullptr ? dialog.focusWidget() : &dialog;
    QTest::keyClick(target, key);
}

}  // namespace testing_support
