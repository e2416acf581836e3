// SPDX-License-Identifier: GPL-3.0-or-later
#include "entry_ui/SecretClipboard.h"

#include "settings_file/Settings.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QMimeData>
#include <QRandomGenerator>

#include <array>

namespace entry_ui {
namespace {

// The entry that KDE's and other clipboard histories read to leave a password out.
const QString kHintType = QStringLiteral("x-kde-passwordManagerHint");
const QString kTextType = QStringLiteral("text/plain;charset=utf-8");

// The clipboard's text in the form the copy put there.
QByteArray ClipboardText(const QMimeData* data) {
    if (data == nullptr) {
        return {};
    }
    // The type Copy writes is preferred, as its bytes can be compared directly; other text is
    // converted to UTF-8 first.
    if (data->hasFormat(kTextType)) {
        return data->data(kTextType);
    }
    return data->text().toUtf8();
}

// Overwrites a byte array that held a copied value.
void Wipe(QByteArray& bytes) {
    if (!bytes.isEmpty()) {
        safe::SecureWipe(bytes.data(), static_cast<std::size_t>(bytes.size()));
    }
    bytes.clear();
}

}  // namespace

SecretClipboard::SecretClipboard(settings_file::SettingsStore& settings, QObject* parent)
    : QObject(parent), settings_(settings) {
    // Eight 32-bit numbers make a random key of 32 bytes, drawn anew for each object.
    std::array<quint32, 8> key{};
    QRandomGenerator::system()->fillRange(key.data(), key.size());
    key_ = QByteArray(reinterpret_cast<const char*>(key.data()), sizeof(key));
    clearTimer_.setSingleShot(true);
    connect(&clearTimer_, &QTimer::timeout, this, &SecretClipboard::ClearIfStillOurs);
    // Before the platform hands the clipboard over to a clipboard manager at the end.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &SecretClipboard::ClearIfStillOurs);
}

SecretClipboard::~SecretClipboard() {
    ClearIfStillOurs();
}

int SecretClipboard::ClearSeconds() const {
    return settings_file::ReadClipboardSeconds(settings_);
}

// Puts the value on the clipboard and remembers only its keyed digest, by which ClearIfStillOurs
// recognises it later. An empty value leaves the clipboard and a running timer as they are.
void SecretClipboard::Copy(const safe::SecretText& value) {
    if (value.empty()) {
        return;
    }
    QString text(reinterpret_cast<const QChar*>(value.data()),
                 static_cast<qsizetype>(value.size()));
    QByteArray utf8 = text.toUtf8();
    safe::SecureWipe(text.data(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
    auto* data = new QMimeData;  // the clipboard takes it over
    data->setData(kTextType, utf8);
    data->setData(QStringLiteral("text/plain"), utf8);
    data->setData(kHintType, QByteArrayLiteral("secret"));
    // Taken before Wipe empties the array.
    copiedDigest_ = Digest(utf8);
    Wipe(utf8);
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    // A new copy starts the full time again: a setting of 30 gives 30000 ms. With 0 the value
    // stays until the program quits or this object is destroyed.
    clearTimer_.stop();
    const int seconds = ClearSeconds();
    if (seconds > 0) {
        clearTimer_.start(seconds * 1000);
    }
}

// Reached from the timer, at quitting and from the destructor. The digest is dropped at the end,
// so a later call without a new copy does nothing.
void SecretClipboard::ClearIfStillOurs() {
    clearTimer_.stop();
    if (copiedDigest_.isEmpty()) {
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    QByteArray held = ClipboardText(clipboard->mimeData(QClipboard::Clipboard));
    // Text that was put there by something else since the copy has another digest and is left
    // alone.
    if (!held.isEmpty() && Digest(held) == copiedDigest_) {
        clipboard->clear(QClipboard::Clipboard);
    }
    Wipe(held);
    copiedDigest_.clear();
}

// Gives the whole interval the timer was started with, not the time left, or -1 when no clearing
// is due.
int SecretClipboard::PendingClearMs() const {
    return clearTimer_.isActive() ? clearTimer_.interval() : -1;
}

QByteArray SecretClipboard::Digest(const QByteArray& text) const {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(key_);
    hash.addData(text);
    return hash.result();
}

}  // namespace entry_ui
