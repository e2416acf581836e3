// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/password/SecretField.h"

#include "platform/Text.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace dialogs::password {

safe::SecretText TakeFieldText(QLineEdit& field) {
    QString text = field.text();
    {
        // Emptying the field is not the user's change; setText also drops the undo history,
        // which holds the typed characters.
        const QSignalBlocker quiet(field);
        field.setText(QString());
    }
    safe::SecretText secret(std::u16string_view(reinterpret_cast<const char16_t*>(text.constData()),
                                                static_cast<std::size_t>(text.size())));
    // Once the field has let go of its text this copy is the only holder, so the buffer can be
    // wiped in place; a shared buffer cannot be written without copying it first.
    if (text.isDetached()) {
        safe::SecureWipe(text.data(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
    }
    return secret;
}

void ClearField(QLineEdit& field) {
    (void)TakeFieldText(field);
}

void SetFieldText(QLineEdit& field, const safe::SecretText& text) {
    field.setText(platform::ToQString(text.view()));
}

}  // namespace dialogs::password
