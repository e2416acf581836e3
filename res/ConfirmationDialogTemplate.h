// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "packs/PackNames.h"
#include "platform/DialogTemplate.h"
#include "platform/StandardControls.h"

// Template 146: a new password, typed twice.
namespace res::confirmation {

// The controls of the confirmation dialog.
enum Control : int {
    // 1 and 2 are also the numbers of OK and Cancel in the other templates that have both, so
    // shared handling can rely on them.
    kOk = 1,
    kCancel = 2,
    kNewPassword = 1036,
    kRepeatPassword = 1037,
};

// Neither field has a label in this table: the 36 units above the first and the 16 between the two
// (50 to 66) hold no control. Nothing here ties the fields together either, so whoever reads them
// has to compare the two values.
inline constexpr platform::ControlTemplate kControls[] = {
    {.id = kNewPassword, .kind = &platform::kPasswordEdit, .x = 7, .y = 36, .cx = 127, .cy = 14},
    {.id = kRepeatPassword, .kind = &platform::kPasswordEdit, .x = 7, .y = 66, .cx = 127, .cy = 14},
    {.id = kCancel,
     .kind = &platform::kButton,
     .x = 7,
     .y = 86,
     .cx = 50,
     .cy = 14,
     .text = u"Cancel",
     .packText = packs::Number(packs::Text::kCancelButton)},
    {.id = kOk,
     .kind = &platform::kDefaultButton,
     .x = 84,
     .y = 86,
     .cx = 50,
     .cy = 14,
     .text = u"OK",
     .packText = packs::Number(packs::Text::kOkButton)},
};

// No title is given, so that member keeps its default; only packTitle names a pack text.
inline constexpr platform::DialogTemplate kTemplate{
    .id = 146,
    .cx = 141,
    .cy = 107,
    .caption = u"New Password",
    .titleBarOk = false,
    .controls = kControls,
    .packTitle = packs::Number(packs::Text::kNewPasswordTitle)};

}  // namespace res::confirmation
