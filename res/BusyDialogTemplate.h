// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "packs/PackNames.h"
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
     .packText = packs::Number(packs::Text::kChangedCancelButton)},
};

inline constexpr platform::DialogTemplate kTemplate{
    .id = 161,
    .cx = 141,
    .cy = 64,
    .caption = u"Please Wait",
    .titleBarOk = false,
    .controls = kControls,
    .packTitle = packs::Number(packs::Text::kPleaseWaitTitle),
    .title = packs::Number(packs::Text::kPleaseWaitTitle)};

}  // namespace res::busy
