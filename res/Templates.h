#pragma once

#include "platform/DialogTemplate.h"
#include "res/AboutTemplate.h"
#include "res/BitmapPickerTemplate.h"
#include "res/ColorChoiceTemplate.h"
#include "res/LanguageChooserTemplate.h"
#include "res/MainDialogTemplate.h"

namespace res {

// Every dialog template of the program, for the checks that hold for all of them.
inline const platform::DialogTemplate* const kAllTemplates[] = {
    &main_dialog::kTemplate, &color_choice::kTemplate,     &bitmap_picker::kTemplate,
    &about::kTemplate,       &language_chooser::kTemplate,
};

}  // namespace res
