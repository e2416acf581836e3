// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "packs/PackNames.h"
#include "platform/DialogTemplate.h"
#include "platform/StandardControls.h"

// Template 148: the password prompt for a safe file that is being opened.
namespace res::login {

// The controls of the login dialog.
enum Control : int {
    kEnter = 1,
    // This is the number that Cancel has in most other templates. There is no Cancel here, so
    // shared code that treats 2 as Cancel would act on New File instead.
    kNewFile = 2,
    kPasswordField = 1020,
    kPicture = 1044,
};

// The picture's rectangle reaches down to y 90, behind the password field (70 to 84) and the top
// three units of both buttons. It is first in the table; Qt stacks siblings created later on top,
// so it should be created before them.
inline constexpr platform::ControlTemplate kControls[] = {
    {.id = kPicture,
     .kind = &platform::kPicture,
     .x = 7,
     .y = 7,
     .cx = 94,
     .cy = 83,
     .bitmap = 149},
    {.id = kPasswordField, .kind = &platform::kPasswordEdit, .x = 7, .y = 70, .cx = 129, .cy = 14},
    {.id = kNewFile,
     .kind = &platform::kButton,
     .x = 7,
     .y = 87,
     .cx = 50,
     .cy = 14,
     .text = u"New File",
     .packText = packs::Number(packs::Text::kNewSafeButton)},
    {.id = kEnter,
     .kind = &platform::kDefaultButton,
     .x = 86,
     .y = 87,
     .cx = 50,
     .cy = 14,
     .text = u"Enter",
     .packText = packs::Number(packs::Text::kOpenButton)},
};

// packTitle and title use different pack texts.
inline constexpr platform::DialogTemplate kTemplate{
    .id = 148,
    .cx = 143,
    .cy = 108,
    .caption = u"Login",
    .titleBarOk = false,
    .controls = kControls,
    .packTitle = packs::Number(packs::Text::kOpenSafeTitle),
    .title = packs::Number(packs::Text::kSafePasswordTitle)};

}  // namespace res::login
