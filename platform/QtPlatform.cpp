// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtPlatform.h"

#include "platform/Dialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputMethod>
#include <QMessageBox>

#include <cstdlib>

namespace platform {
int QtModalRunner::RunModal(Dialog& dialog) {
    // Initialisation may already have ended the run; entering exec() then would show a finished
    // dialog and wait for the user, so its stored result is returned instead.
    return dialog.IsRunning() ? dialog.exec() : dialog.result();
}

int QtMessageBoxes::Show(const MessageRequest& request) {
    QMessageBox box(request.owner);
    box.setText(request.text);
    box.setWindowTitle(request.caption.isEmpty() ? QCoreApplication::applicationName()
                                                 : request.caption);
    switch (request.icon) {
        case MessageIcon::kNone:
            break;
        case MessageIcon::kQuestion:
            box.setIcon(QMessageBox::Question);
            break;
        case MessageIcon::kInformation:
            box.setIcon(QMessageBox::Information);
            break;
        case MessageIcon::kWarning:
            box.setIcon(QMessageBox::Warning);
            break;
    }
    switch (request.buttons) {
        case MessageButtons::kOk:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MessageButtons::kYesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case MessageButtons::kYesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
    }
    switch (request.defaultAnswer) {
        case kAnswerYes:
            box.setDefaultButton(QMessageBox::Yes);
            break;
        case kAnswerNo:
            box.setDefaultButton(QMessageBox::No);
            break;
        case kAnswerCancel:
            box.setDefaultButton(QMessageBox::Cancel);
            break;
        // With 0 or kAnswerOk no default is set, and QMessageBox picks the button itself.
        default:
            break;
    }
    switch (box.exec()) {
        case QMessageBox::Yes:
            return kAnswerYes;
        case QMessageBox::No:
            return kAnswerNo;
        case QMessageBox::Cancel:
            return kAnswerCancel;
        // Reached for the OK button and for a box closed without one of the answers above. A box
        // with only OK reports kAnswerOk either way; the others report kAnswerCancel, even kYesNo,
        // which has no Cancel button.
        default:
            return request.buttons == MessageButtons::kOk ? kAnswerOk : kAnswerCancel;
    }
}

std::optional<QString> QtFileChooser::ChooseOpen(const FileRequest& request) {
    const QString path = QFileDialog::getOpenFileName(request.owner, request.caption,
                                                      request.folder, request.filter);
    // Qt reports a cancelled choice as an empty path.
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}

std::optional<QString> QtFileChooser::ChooseSave(const FileRequest& request) {
    // A dialog object is used because the static getSaveFileName() takes no default suffix. In
    // save mode QFileDialog itself asks before an existing file is replaced.
    QFileDialog chooser(request.owner, request.caption, request.folder, request.filter);
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile lets the user name a file that does not exist yet.
    chooser.setFileMode(QFileDialog::AnyFile);
    chooser.setDefaultSuffix(request.defaultSuffix);
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return chooser.selectedFiles().constFirst();
}

bool QtInputPanel::IsAvailable() const {
    return QGuiApplication::inputMethod() != nullptr;
}

bool QtInputPanel::IsVisible() const {
    const QInputMethod* method = QGuiApplication::inputMethod();
    // Without an input method the panel counts as hidden.
    return method != nullptr && method->isVisible();
}

void QtInputPanel::Show() {
    if (QInputMethod* method = QGuiApplication::inputMethod()) {
        method->show();
    }
}

void QtInputPanel::Hide() {
    if (QInputMethod* method = QGuiApplication::inputMethod()) {
        method->hide();
    }
}

QString QtProcess::ProgramFilePath() const {
    return QCoreApplication::applicationFilePath();
}

void QtProcess::Terminate(int status) {
    // Skips exit handlers and static destructors, so nothing registered for the end of the process
    // runs.
    std::_Exit(status);
}

void QtProcess::Exit(int status) {
    // Runs exit handlers and static destructors, but does not unwind the stack: local objects of
    // the callers are not destroyed.
    std::exit(status);
}

void QtProcess::QuitLoops(int status) {
    // The loops' own results are the dialogs' results, so the status is kept here for the
    // application to end with.
    quitStatus_ = status;
    // This only tells the running loops to return, so control comes back to the caller, whose
    // remaining code still runs.
    QCoreApplication::exit(status);
}

void QtProcess::Beep() {
    QApplication::beep();
}

Services QtPlatform::services() {
    // The braces fill Services by position, so this order must match its declaration.
    return Services{modal_, messages_, files_, settings_, pack_, inputPanel_, process_};
}

}  // namespace platform
