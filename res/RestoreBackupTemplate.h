// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "packs/PackNames.h"
#include "platform/DialogTemplate.h"
#include "platform/StandardControls.h"

// Template 175: Restore from Backup, the backup copies of the current safe.
namespace res::restore_backup {

// The controls of Restore from Backup.
enum Control : int {
    kOpen = 1,
    kCancel = 2,
    kCopyList = 1751,
    // Has only a pack number for its text, with no literal beside it.
    kNoCopies = 1752,
};

// kNoCopies lies inside the rectangle of kCopyList and shares its centre: 4 + 128 / 2 and 50 + 36
// / 2 are both 68, and across both give 69.5. If the list is moved or resized, the label has to
// follow. It starts hidden, so the dialog has to show it when there is no copy to list.
inline constexpr platform::ControlTemplate kControls[] = {
    {.id = kOpen,
     .kind = &platform::kDefaultButton,
     .x = 82,
     .y = 138,
     .cx = 50,
     .cy = 14,
     .text = u"Open",
     .packText = packs::Number(packs::Text::kRestoreOpenButton)},
    {.id = kCancel,
     .kind = &platform::kButton,
     .x = 7,
     .y = 138,
     .cx = 50,
     .cy = 14,
     .text = u"Cancel",
     .packText = packs::Number(packs::Text::kCancelButton)},
    {.id = kCopyList, .kind = &platform::kReportList, .x = 3, .y = 4, .cx = 133, .cy = 128},
    {.id = kNoCopies,
     .kind = &platform::kCenteredLabel,
     .x = 8,
     .y = 50,
     .cx = 123,
     .cy = 36,
     .style = platform::kStyleHidden,
     .packText = packs::Number(packs::Text::kNoBackupCopies)},
};

// packTitle and title use the same pack text.
inline constexpr platform::DialogTemplate kTemplate{
    .id = 175,
    .cx = 139,
    .cy = 158,
    .caption = u"Restore from Backup",
    .titleBarOk = false,
    .controls = kControls,
    .packTitle = packs::Number(packs::Text::kRestoreTitle),
    .title = packs::Number(packs::Text::kRestoreTitle)};

}  // namespace res::restore_backup
