// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// What a control reports to its dialog besides commands. A kind of control sends those that
// fit it; a new kind may use any of them.
enum class Notification {
    kChange,       // the text of a field changed
    kSetFocus,     // a field received the focus
    kCloseUp,      // a drop-down list closed after the user chose an item
    kSelChange,    // the user changed the selection of a list; the argument is the new index
    kClick,        // a tap on a list; the argument is the row hit, -1 for none
    kDoubleClick,  // a double click on a row of a list; the argument is the row
    kContextMenu,  // the context-menu gesture on a field
    kTap,          // a tap on a field that never takes the focus
    kDeltaPos,     // an arrow of a spin control; the argument is the step (-1 or +1)
};

}  // namespace platform
