// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "packs/PackNames.h"
#include "platform/DialogTemplate.h"
#include "platform/StandardControls.h"

// Template 145: the about box.
namespace res::about {

// The controls of the about box.
enum Control : int {
    kLogo = -1,
    kProgramText = 1048,
    kDescription = 1047,
};

inline constexpr platform::ControlTemplate kControls[] = {
    {.id = kLogo, .kind = &platform::kPicture, .x = 2, .y = 1, .cx = 27, .cy = 25, .bitmap = 151},
    {.id = kProgramText, .kind = &platform::kLabel, .x = 31, .y = 1, .cx = 105, .cy = 42},
    {.id = kDescription, .kind = &platform::kLabel, .x = 2, .y = 44, .cx = 134, .cy = 84},
};

// The about box keeps its title-bar OK button; its texts are set by the dialog itself.
inline constexpr platform::DialogTemplate kTemplate{
    .id = 145,
    .cx = 143,
    .cy = 156,
    .caption = u"Dialog",
    .titleBarOk = true,
    .controls = kControls,
    .packTitle = 0,
    .title = packs::Number(packs::Text::kAboutTitle)};

}  // namespace res::about
