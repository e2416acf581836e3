// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "packs/PackNames.h"
#include "platform/DialogTemplate.h"
#include "platform/StandardControls.h"

// Template 150: what to do when no safe file can be opened, or the notice that an opened safe
// has no password.
namespace res::file_choice {

// The controls of the file-choice dialog.
enum Control : int {
    kClose = 1,
    kCreateNewFile = 2,
    kFindFileManually = 3,
    kPicture = 1049,
};

inline constexpr platform::ControlTemplate kControls[] = {
    {.id = kPicture,
     .kind = &platform::kPicture,
     .x = 7,
     .y = 7,
     .cx = 67,
     .cy = 62,
     .bitmap = 149},
    {.id = kFindFileManually,
     .kind = &platform::kButton,
     .x = 24,
     .y = 83,
     .cx = 93,
     .cy = 14,
     .text = u"Find File Manually",
     .packText = packs::Number(packs::Text::kFindSafeFileButton)},
    {.id = kCreateNewFile,
     .kind = &platform::kButton,
     .x = 24,
     .y = 105,
     .cx = 93,
     .cy = 14,
     .text = u"Create New File",
     .packText = packs::Number(packs::Text::kCreateNewSafeButton)},
    {.id = kClose,
     .kind = &platform::kDefaultButton,
     .x = 24,
     .y = 127,
     .cx = 93,
     .cy = 14,
     .text = u"Close",
     .packText = packs::Number(packs::Text::kCloseButton)},
};

inline constexpr platform::DialogTemplate kTemplate{.id = 150,
                                                    .cx = 141,
                                                    .cy = 149,
                                                    .caption = u"Safe File",
                                                    .titleBarOk = false,
                                                    .controls = kControls};

}  // namespace res::file_choice
