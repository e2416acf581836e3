// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "packs/PackNames.h"
#include "platform/DialogTemplate.h"
#include "platform/StandardControls.h"

// Template 156: the language chooser.
namespace res::language_chooser {

// The controls of the language chooser.
enum Control : int {
    kHint = 34001,
    kLanguageList = 34002,
    kPicture = 34003,
};

inline constexpr platform::ControlTemplate kControls[] = {
    {.id = kHint,
     .kind = &platform::kCenteredLabel,
     .x = 2,
     .y = 115,
     .cx = 127,
     .cy = 28,
     .style = platform::kStyleHidden,
     .packText = packs::Number(packs::Text::kLanguageHint)},
    {.id = kLanguageList, .kind = &platform::kDropList, .x = 22, .y = 17, .cx = 107, .cy = 67},
    {.id = kPicture,
     .kind = &platform::kPicture,
     .x = 2,
     .y = 18,
     .cx = 15,
     .cy = 13,
     .packPicture = 158},
};

// No caption; Done is the window's close button, so the title-bar OK is kept.
inline constexpr platform::DialogTemplate kTemplate{.id = 156,
                                                    .cx = 131,
                                                    .cy = 150,
                                                    .caption = u"",
                                                    .titleBarOk = true,
                                                    .controls = kControls,
                                                    .packTitle = 0,
                                                    .title = 0};

}  // namespace res::language_chooser
