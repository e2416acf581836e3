#pragma once

namespace platform {

// What a control reports to its dialog besides commands.
enum class Notification {
    Change,       // the text of a field changed
    SetFocus,     // a field received the focus
    CloseUp,      // a drop-down list closed after a choice
    Click,        // a tap on a list; the argument is the row hit, -1 for none
    ContextMenu,  // the context-menu gesture on a field
};

}  // namespace platform
