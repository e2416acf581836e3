// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "packs/PackNames.h"
#include "platform/DialogTemplate.h"
#include "platform/StandardControls.h"

// Template 132: a one-line prompt, masked for passwords or plain for other values.
namespace res::enter_password {

// The controls of the one-line prompt.
enum Control : int {
    kOk = 1,
    kCancel = 2,
    kField = 1020,
    kGenerate = 1111,
};

inline constexpr platform::ControlTemplate kControls[] = {
    {.id = kField, .kind = &platform::kPasswordEdit, .x = 7, .y = 22, .cx = 125, .cy = 14},
    // Beside the field, for a secret field only; the field then gives it room.
    {.id = kGenerate,
     .kind = &platform::kButton,
     .x = 94,
     .y = 22,
     .cx = 38,
     .cy = 14,
     .style = platform::kStyleHidden,
     .text = u"Generate",
     .packText = packs::Number(packs::Text::kGenerateButton)},
    {.id = kCancel,
     .kind = &platform::kButton,
     .x = 7,
     .y = 43,
     .cx = 50,
     .cy = 14,
     .text = u"Cancel",
     .packText = packs::Number(packs::Text::kCancelButton)},
    {.id = kOk,
     .kind = &platform::kDefaultButton,
     .x = 82,
     .y = 43,
     .cx = 50,
     .cy = 14,
     .text = u"OK",
     .packText = packs::Number(packs::Text::kOkButton)},
};

inline constexpr platform::DialogTemplate kTemplate{
    .id = 132,
    .cx = 139,
    .cy = 64,
    .caption = u"Input",
    .titleBarOk = false,
    .controls = kControls,
    .packTitle = packs::Number(packs::Text::kInputTitle)};

}  // namespace res::enter_password
