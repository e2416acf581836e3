// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "packs/PackNames.h"
#include "platform/DialogTemplate.h"
#include "platform/StandardControls.h"

// Template 147: the notice that a typed safe password was wrong.
namespace res::wrong_password {

// The controls of the wrong-password dialog; the picture has no number of its own.
enum Control : int {
    kNewFile = 1,
    kTryAgain = 2,
    kPicture = -1,
};

inline constexpr platform::ControlTemplate kControls[] = {
    {.id = kTryAgain,
     .kind = &platform::kButton,
     .x = 7,
     .y = 33,
     .cx = 50,
     .cy = 14,
     .text = u"Try again",
     .packText = packs::Number(packs::Text::kTryAgainButton)},
    {.id = kNewFile,
     .kind = &platform::kDefaultButton,
     .x = 86,
     .y = 33,
     .cx = 50,
     .cy = 14,
     .text = u"New File",
     .packText = packs::Number(packs::Text::kNewSafeButton)},
    {.id = kPicture,
     .kind = &platform::kPicture,
     .x = 42,
     .y = 66,
     .cx = 57,
     .cy = 50,
     .bitmap = 149},
};

inline constexpr platform::DialogTemplate kTemplate{
    .id = 147,
    .cx = 143,
    .cy = 158,
    .caption = u"Wrong Password",
    .titleBarOk = false,
    .controls = kControls,
    .packTitle = 0,
    .title = packs::Number(packs::Text::kLoginFailedTitle)};

}  // namespace res::wrong_password
