// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DialogTemplate.h"
#include "platform/TextBox.h"

// Template 144: the text view, a longer fixed text in one read-only box.
namespace res::text_view {

// The controls of the text view.
enum Control : int {
    kText = 1046,
};

inline constexpr platform::ControlTemplate kControls[] = {
    {.id = kText, .kind = &platform::kTextBox, .x = 4, .y = 4, .cx = 129, .cy = 146},
};

// No buttons: the window's close button (the title-bar OK) closes it.
inline constexpr platform::DialogTemplate kTemplate{.id = 144,
                                                    .cx = 137,
                                                    .cy = 154,
                                                    .caption = u"Dialog",
                                                    .titleBarOk = true,
                                                    .controls = kControls};

}  // namespace res::text_view
