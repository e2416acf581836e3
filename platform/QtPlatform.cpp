// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtPlatform.h"

#include "platform/Dialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDevice>
#include <QInputMethod>
#include <QMessageBox>
#include <QSettings>

#include <algorithm>
#include <cstdlib>

namespace platform {
namespace {

const QString kOrganisation = QStringLiteral("TOLVANIX");
const QString kApplication = QStringLiteral("Varnholt");
const QString kGroup = QStringLiteral("Config");

QString Key(const QString& name) {
    return kGroup + u'/' + name;
}

}  // namespace

int QtModalRunner::RunModal(Dialog& dialog) {
    return dialog.IsRunning() ? dialog.exec() : dialog.result();
}

int QtMessageBoxes::Show(const MessageRequest& request) {
    QMessageBox box(request.owner);
    box.setText(request.text);
    box.setWindowTitle(request.caption.isEmpty() ? QCoreApplication::applicationName()
                                                 : request.caption);
    switch (request.icon) {
        case MessageIcon::None:
            break;
        case MessageIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MessageIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MessageIcon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
    }
    switch (request.buttons) {
        case MessageButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MessageButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case MessageButtons::YesNoCancel:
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
            return request.buttons == MessageButtons::Ok ? kAnswerOk : kAnswerCancel;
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

namespace {

// The settings name safe files, so they are for their owner only, whatever mode they had.
void KeepForOwner(const QSettings& store) {
    QFile::setPermissions(store.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace

bool QtSettingsStore::Ensure() {
    const QSettings store(kOrganisation, kApplication);
    const QFileInfo file(store.fileName());
    if (file.exists()) {
        return file.isFile() && file.isReadable();
    }
    // QSettings writes nothing for an empty group, so an empty store is made by hand.
    if (!QDir().mkpath(file.absolutePath())) {
        return false;
    }
    QFile created(file.absoluteFilePath());
    if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        return false;
    }
    KeepForOwner(store);
    return true;
}

bool QtSettingsStore::Exists() const {
    const QSettings store(kOrganisation, kApplication);
    return QFileInfo::exists(store.fileName());
}

std::optional<QVariant> QtSettingsStore::Read(const QString& name) const {
    const QSettings store(kOrganisation, kApplication);
    if (store.status() != QSettings::NoError || !store.contains(Key(name))) {
        return std::nullopt;
    }
    return store.value(Key(name));
}

bool QtSettingsStore::Write(const QString& name, const QVariant& value) {
    QSettings store(kOrganisation, kApplication);
    store.setValue(Key(name), value);
    store.sync();
    KeepForOwner(store);
    return store.status() == QSettings::NoError;
}

bool QtSettingsStore::Remove(const QString& name) {
    QSettings store(kOrganisation, kApplication);
    if (!store.contains(Key(name))) {
        return false;
    }
    store.remove(Key(name));
    store.sync();
    KeepForOwner(store);
    return store.status() == QSettings::NoError;
}

QtInputPanel::QtInputPanel(const SettingsStore& settings) : settings_(settings) {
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
    const std::optional<QVariant> asked = settings_.Read(QString::fromUtf16(kInputPanelSetting));
    return asked && asked->toString().trimmed() == QStringLiteral("1");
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
