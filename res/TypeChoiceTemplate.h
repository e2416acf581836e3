// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "packs/PackNames.h"
#include "platform/DialogTemplate.h"
#include "platform/StandardControls.h"

// Template 134: the type choice, the first step of adding an entry.
namespace res::type_choice {

// The controls of the type choice.
enum Control : int {
    kOk = 1,
    kCancel = 2,
    kTypeList = 1035,
    // Negative because the picture has no number of its own; another such control in this dialog
    // would need a different negative number.
    kLogo = -1,
};

// kTypeList is 144 high from y 70, so its rectangle ends at 214, below the dialog's height of 158,
// and crosses kOk. Its cy is therefore no guide to the space left for other controls.
inline constexpr platform::ControlTemplate kControls[] = {
    {.id = kOk,
     .kind = &platform::kDefaultButton,
     .x = 82,
     .y = 86,
     .cx = 50,
     .cy = 14,
     .text = u"OK",
     .packText = packs::Number(packs::Text::kOkButton)},
    {.id = kCancel,
     .kind = &platform::kButton,
     .x = 7,
     .y = 87,
     .cx = 50,
     .cy = 14,
     .text = u"Cancel",
     .packText = packs::Number(packs::Text::kCancelButton)},
    {.id = kTypeList,
     .kind = &platform::kDropList,
     .x = 67,
     .y = 70,
     .cx = 65,
     .cy = 144,
     .style = platform::kStyleSorted},
    {.id = kLogo, .kind = &platform::kPicture, .x = 40, .y = 7, .cx = 57, .cy = 50, .bitmap = 149},
};

// Only title names a pack text; packTitle is left out and keeps its default.
inline constexpr platform::DialogTemplate kTemplate{
    .id = 134,
    .cx = 139,
    .cy = 158,
    .caption = u"DLG",
    .titleBarOk = false,
    .controls = kControls,
    .title = packs::Number(packs::Text::kNewEntryTitle)};

}  // namespace res::type_choice
