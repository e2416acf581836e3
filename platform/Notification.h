// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// What a control reports to its dialog besides commands. A kind of control sends those that
// fit it; a new kind may use any of them.
enum class Notification {
    Change,       // the text of a field changed
    SetFocus,     // a field received the focus
    CloseUp,      // a drop-down list closed after the user chose an item
    SelChange,    // the user changed the selection of a list; the argument is the new index
    Click,        // a tap on a list; the argument is the row hit, -1 for none
    DoubleClick,  // a double click on a row of a list; the argument is the row
    ContextMenu,  // the context-menu gesture on a field
    Tap,          // a tap on a field that never takes the focus
    DeltaPos,     // an arrow of a spin control; the argument is the step (-1 or +1)
};

}  // namespace platform
