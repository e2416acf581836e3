// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DialogTemplate.h"
#include "res/AboutTemplate.h"
#include "res/BitmapPickerTemplate.h"
#include "res/BusyDialogTemplate.h"
#include "res/ColorChoiceTemplate.h"
#include "res/ConfirmationDialogTemplate.h"
#include "res/EnterPasswordDialogTemplate.h"
#include "res/EntryDialogTemplate.h"
#include "res/FileChangedDialogTemplate.h"
#include "res/FileChoiceDialogTemplate.h"
#include "res/LanguageChooserTemplate.h"
#include "res/LoginDialogTemplate.h"
#include "res/MainDialogTemplate.h"
#include "res/PasswordGeneratorTemplate.h"
#include "res/RestoreBackupTemplate.h"
#include "res/TextViewTemplate.h"
#include "res/TypeChoiceTemplate.h"
#include "res/WrongPasswordDialogTemplate.h"

namespace res {

// Every dialog template of the program, for the checks that hold for all of them.
inline const platform::DialogTemplate* const kAllTemplates[] = {
    &main_dialog::kTemplate,    &enter_password::kTemplate,
    &confirmation::kTemplate,   &wrong_password::kTemplate,
    &login::kTemplate,          &file_choice::kTemplate,
    &color_choice::kTemplate,   &bitmap_picker::kTemplate,
    &about::kTemplate,          &language_chooser::kTemplate,
    &text_view::kTemplate,      &type_choice::kTemplate,
    &entry::kTemplate,          &file_changed::kTemplate,
    &busy::kTemplate,           &password_generator::kTemplate,
    &restore_backup::kTemplate,
};

}  // namespace res
