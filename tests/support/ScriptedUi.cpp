#include "tests/support/ScriptedUi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace testing_support {

ScriptedUi::~ScriptedUi() {
    EXPECT_EQ(steps_.size(), 0U) << "script steps were left over";
}

void ScriptedUi::OnDialog(int templateId, DialogStep step) {
    steps_.emplace_back(DialogEntry{templateId, std::move(step)});
}

void ScriptedUi::OnMessage(int answer, MessageCheck check) {
    steps_.emplace_back(MessageEntry{answer, std::move(check)});
}

void ScriptedUi::OnFileChooser(std::optional<QString> path) {
    steps_.emplace_back(FileEntry{std::move(path)});
}

int ScriptedUi::RunModal(platform::Dialog& dialog) {
    dialogsRun_.push_back(dialog.TemplateId());
    if (!dialog.IsRunning()) {
        return dialog.result();
    }
    const DialogEntry* entry = steps_.empty() ? nullptr : std::get_if<DialogEntry>(&steps_.front());
    if (entry == nullptr || entry->templateId != dialog.TemplateId()) {
        ADD_FAILURE() << "dialog " << dialog.TemplateId() << " opened without a script step";
        dialog.EndDialog(kUnscripted);
        return kUnscripted;
    }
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
    const MessageEntry taken = *entry;
    steps_.pop_front();
    if (taken.check) {
        taken.check(request);
    }
    return taken.answer;
}

std::optional<QString> ScriptedUi::ChooseOpen(const platform::FileRequest&) {
    return TakeFileStep("open");
}

std::optional<QString> ScriptedUi::ChooseSave(const platform::FileRequest&) {
    return TakeFileStep("save");
}

std::optional<QString> ScriptedUi::TakeFileStep(const char* what) {
    const FileEntry* entry = steps_.empty() ? nullptr : std::get_if<FileEntry>(&steps_.front());
    if (entry == nullptr) {
        ADD_FAILURE() << "file chooser (" << what << ") shown without a script step";
        return std::nullopt;
    }
    std::optional<QString> path = entry->path;
    steps_.pop_front();
    return path;
}

void Press(platform::Dialog& dialog, int buttonId) {
    ASSERT_TRUE(dialog.IsRunning()) << "dialog " << dialog.TemplateId() << " is not running";
    auto* button = dialog.ControlAs<QAbstractButton>(buttonId);
    ASSERT_NE(button, nullptr) << "no button " << buttonId;
    ASSERT_TRUE(button->isVisible()) << "button " << buttonId << " is hidden";
    ASSERT_TRUE(button->isEnabled()) << "button " << buttonId << " is disabled";
    button->click();
}

void Type(platform::Dialog& dialog, int fieldId, const QString& text) {
    ASSERT_TRUE(dialog.IsRunning()) << "dialog " << dialog.TemplateId() << " is not running";
    auto* field = dialog.ControlAs<QLineEdit>(fieldId);
    ASSERT_NE(field, nullptr) << "no field " << fieldId;
    field->setText(text);
}

void PressKey(platform::Dialog& dialog, Qt::Key key) {
    ASSERT_TRUE(dialog.IsRunning()) << "dialog " << dialog.TemplateId() << " is not running";
    QWidget* target = dialog.focusWidget() != nullptr ? dialog.focusWidget() : &dialog;
    QTest::keyClick(target, key);
}

}  // namespace testing_support
