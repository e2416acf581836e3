// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtPlatform.h"

#include "platform/Dialog.h"

#include "settings_file/Settings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDevice>
#include <QInputMethod>
#include <QMessageBox>

#include <algorithm>
#include <cstdlib>

namespace platform {
int QtModalRunner::RunModal(Dialog& dialog) {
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
        default:
            return request.buttons == MessageButtons::kOk ? kAnswerOk : kAnswerCancel;
    }
}

std::optional<QString> QtFileChooser::ChooseOpen(const FileRequest& request) {
    const QString path = QFileDialog::getOpenFileName(request.owner, request.caption,
                                                      request.folder, request.filter);
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}

std::optional<QString> QtFileChooser::ChooseSave(const FileRequest& request) {
    QFileDialog chooser(request.owner, request.caption, request.folder, request.filter);
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setFileMode(QFileDialog::AnyFile);
    chooser.setDefaultSuffix(request.defaultSuffix);
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return chooser.selectedFiles().constFirst();
}

QtInputPanel::QtInputPanel(const settings_file::SettingsStore& settings) : settings_(settings) {
    // Qt's text fields ask for the panel themselves, on every key they take.
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        application->setAutoSipEnabled(OnScreenKeyboardIsTheInput());
    }
}

bool QtInputPanel::OnScreenKeyboardIsTheInput() const {
    const QList<const QInputDevice*> devices = QInputDevice::devices();
    const bool touchScreen =
        std::any_of(devices.begin(), devices.end(), [](const QInputDevice* device) {
            return device->type() == QInputDevice::DeviceType::TouchScreen;
        });
    if (touchScreen) {
        return true;
    }
    return settings_file::ReadInputPanelAsked(settings_);
}

bool QtInputPanel::IsAvailable() const {
    if (QGuiApplication::inputMethod() == nullptr) {
        return false;
    }
    // Every input-method call on Wayland goes to the text input of the seat, and Qt 6.4 crashes
    // on a compositor without one. Only a seat gives a window the keyboard focus there.
    if (QGuiApplication::platformName().startsWith(QStringLiteral("wayland")) &&
        QGuiApplication::focusWindow() == nullptr) {
        return false;
    }
    return OnScreenKeyboardIsTheInput();
}

bool QtInputPanel::IsVisible() const {
    return IsAvailable() && QGuiApplication::inputMethod()->isVisible();
}

void QtInputPanel::Show() {
    if (IsAvailable()) {
        QGuiApplication::inputMethod()->show();
    }
}

void QtInputPanel::Hide() {
    if (IsAvailable()) {
        QGuiApplication::inputMethod()->hide();
    }
}

QString QtProcess::ProgramFilePath() const {
    return QCoreApplication::applicationFilePath();
}

void QtProcess::Terminate(int status) {
    std::_Exit(status);
}

void QtProcess::Exit(int status) {
    std::exit(status);
}

void QtProcess::QuitLoops(int status) {
    // The loops' own results are the dialogs' results, so the status is kept here for the
    // application to end with.
    quitStatus_ = status;
    QCoreApplication::exit(status);
}

void QtProcess::Beep() {
    QApplication::beep();
}

Services QtPlatform::services() {
    return Services{modal_, messages_, files_, settings_, pack_, inputPanel_, process_};
}

}  // namespace platform
