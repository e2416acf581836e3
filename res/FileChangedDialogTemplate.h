// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "packs/PackNames.h"
#include "platform/DialogTemplate.h"
#include "platform/StandardControls.h"

// Template 160: the question what to do when the safe file changed on disk since it was read.
namespace res::file_changed {

// The controls of the changed-file question.
enum Control : int {
    // The numbers do not follow the screen order, which is Merge, Save As, Overwrite, Cancel (1,
    // 3, 4, 2). Merge has the 1 that is OK in other dialogs, so code that takes 1 for a plain
    // confirmation would choose merging here.
    kMerge = 1,
    kCancel = 2,
    kSaveAs = 3,
    kOverwrite = 4,
};

// The buttons form one column with a step of 18: 14 units of height and a gap of 4. One more
// button would start at 152 and end at 166, so the dialog's height of 156 would have to grow too.
// Merge, not Overwrite, has the default-button kind.
inline constexpr platform::ControlTemplate kControls[] = {
    {.id = kMerge,
     .kind = &platform::kDefaultButton,
     .x = 24,
     .y = 80,
     .cx = 93,
     .cy = 14,
     .text = u"Merge",
     .packText = packs::Number(packs::Text::kMergeButton)},
    {.id = kSaveAs,
     .kind = &platform::kButton,
     .x = 24,
     .y = 98,
     .cx = 93,
     .cy = 14,
     .text = u"Save As…",
     .packText = packs::Number(packs::Text::kSaveAsButton)},
    {.id = kOverwrite,
     .kind = &platform::kButton,
     .x = 24,
     .y = 116,
     .cx = 93,
     .cy = 14,
     .text = u"Overwrite",
     .packText = packs::Number(packs::Text::kOverwriteButton)},
    {.id = kCancel,
     .kind = &platform::kButton,
     .x = 24,
     .y = 134,
     .cx = 93,
     .cy = 14,
     .text = u"Cancel",
     .packText = packs::Number(packs::Text::kChangedCancelButton)},
};

// Width 141 leaves 24 units on both sides of the 93 wide buttons.
inline constexpr platform::DialogTemplate kTemplate{
    .id = 160,
    .cx = 141,
    .cy = 156,
    .caption = u"Safe Changed",
    .titleBarOk = false,
    .controls = kControls,
    .packTitle = packs::Number(packs::Text::kSafeChangedTitle),
    .title = packs::Number(packs::Text::kSafeChangedTitle)};

}  // namespace res::file_changed
