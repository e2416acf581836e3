// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DialogTemplate.h"
#include "platform/StandardControls.h"

// Template 161: the notice shown while the key of a strong safe is derived, with Cancel.
namespace res::busy {

// The controls of the busy notice.
enum Control : int {
    kCancel = 2,
};

inline constexpr platform::ControlTemplate kControls[] = {
    {.id = kCancel,
     .kind = &platform::kDefaultButton,
     .x = 45,
     .y = 44,
     .cx = 50,
     .cy = 14,
     .text = u"Cancel",
     .packText = 34212},
};

inline constexpr platform::DialogTemplate kTemplate{.id = 161,
                                                    .cx = 141,
                                                    .cy = 64,
                                                    .caption = u"Please Wait",
                                                    .titleBarOk = false,
                                                    .controls = kControls,
                                                    .packTitle = 34216,
                                                    .title = 34216};

}  // namespace res::busy
