// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "packs/PackNames.h"
#include "platform/DialogTemplate.h"
#include "platform/StandardControls.h"

// Template 131: the picture chooser.
namespace res::bitmap_picker {

// The controls of the picture chooser.
enum Control : int {
    kUp = 1025,
    // Cancel is 1027 here, while the other templates with a kCancel give it 2, so code that looks
    // for 2 does not find this button.
    kCancel = 1027,
    kPathLabel = 1054,
    kPathBox = 1026,
    kClear = 1033,
    kList = 1015,
};

// kPathBox has a height of 119, so its rectangle runs from y 19 to 138 and crosses kList, which
// starts at 35; no other two rectangles here overlap. The right edges of kCancel, kClear and kList
// all meet at 134 (84 + 50, 91 + 43, 2 + 132), two units inside the dialog's 136, so a change of
// width has to touch all three.
inline constexpr platform::ControlTemplate kControls[] = {
    {.id = kUp,
     .kind = &platform::kButton,
     .x = 2,
     .y = 2,
     .cx = 50,
     .cy = 14,
     .text = u"Up",
     .packText = packs::Number(packs::Text::kUpButton)},
    {.id = kCancel,
     .kind = &platform::kButton,
     .x = 84,
     .y = 2,
     .cx = 50,
     .cy = 14,
     .text = u"Cancel",
     .packText = packs::Number(packs::Text::kCancelButton)},
    {.id = kPathLabel,
     .kind = &platform::kLabel,
     .x = 2,
     .y = 21,
     .cx = 18,
     .cy = 8,
     .text = u"Path:",
     .packText = packs::Number(packs::Text::kFolderLabel)},
    {.id = kPathBox, .kind = &platform::kDropList, .x = 25, .y = 19, .cx = 58, .cy = 119},
    {.id = kClear,
     .kind = &platform::kButton,
     .x = 91,
     .y = 18,
     .cx = 43,
     .cy = 14,
     .text = u"Clear",
     .packText = packs::Number(packs::Text::kNoPictureButton)},
    {.id = kList, .kind = &platform::kReportList, .x = 2, .y = 35, .cx = 132, .cy = 112},
};

// packTitle and title are two different pack texts here, so a change of wording may need both.
inline constexpr platform::DialogTemplate kTemplate{
    .id = 131,
    .cx = 136,
    .cy = 149,
    .caption = u"Select Bitmap",
    .titleBarOk = false,
    .controls = kControls,
    .packTitle = packs::Number(packs::Text::kSelectPictureTitle),
    .title = packs::Number(packs::Text::kBackgroundPictureTitle)};

}  // namespace res::bitmap_picker
