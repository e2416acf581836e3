// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "safe/memory/Secret.h"

class QLineEdit;

namespace dialogs::password {

// Moves a field's text into wiped storage and empties the field, without reporting a change.
// The field's own copy of the text is wiped where nothing else holds it.
[[nodiscard]] safe::SecretText TakeFieldText(QLineEdit& field);

// Empties a field as TakeFieldText does, dropping the text.
void ClearField(QLineEdit& field);

// Puts a secret into a field as its text.
void SetFieldText(QLineEdit& field, const safe::SecretText& text);

}  // namespace dialogs::password
