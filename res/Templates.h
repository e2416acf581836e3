#pragma once

#include "platform/DialogTemplate.h"
#include "res/MainDialogTemplate.h"
#include "res/TextViewTemplate.h"
#include "res/TypeChoiceTemplate.h"

namespace res {

// Every dialog template of the program, for the checks that hold for all of them.
inline const platform::DialogTemplate* const kAllTemplates[] = {
    &main_dialog::kTemplate,
    &text_view::kTemplate,
    &type_choice::kTemplate,
};

}  // namespace res
