// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "safe/memory/Secret.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

namespace settings_file {
class SettingsStore;
}

namespace entry_ui {

// Puts a value on the system clipboard marked as a secret, so that clipboard histories skip
// it, and takes it off again after the delay of the settings and when the program ends, in
// both cases only while the clipboard still holds it.
class SecretClipboard final : public QObject {
    Q_OBJECT

  public:
    explicit SecretClipboard(settings_file::SettingsStore& settings, QObject* parent = nullptr);
    // Clears the clipboard when it still holds the value copied last.
    ~SecretClipboard() override;

    // Copies the value; an empty value copies nothing.
    void Copy(const safe::SecretText& value);
    // Clears the clipboard when it still holds the value copied last; nothing otherwise.
    void ClearIfStillOurs();
    // The delay before the clearing in milliseconds while one is pending, or -1.
    [[nodiscard]] int PendingClearMs() const;
    // The delay the settings ask for, in seconds (0: never).
    [[nodiscard]] int ClearSeconds() const;

  private:
    // A keyed digest of a clipboard text: enough to know it again, nothing to read it from.
    [[nodiscard]] QByteArray Digest(const QByteArray& text) const;

    settings_file::SettingsStore& settings_;
    QTimer clearTimer_;
    QByteArray key_;
    QByteArray copiedDigest_;
};

}  // namespace entry_ui
