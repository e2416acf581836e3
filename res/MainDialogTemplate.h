// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "packs/PackNames.h"
#include "platform/DialogTemplate.h"
#include "platform/StandardControls.h"

// Template 102: the main window.
namespace res::main_dialog {

// The controls of the main window.
enum Control : int {
    kTypeBox = 1021,
    // Control numbers are unique only within one template: 1015 is also the list of the picture
    // chooser and a colour button of the colour chooser. A number therefore has a meaning only
    // together with its dialog.
    kEntryList = 1015,
    kAdd = 1016,
    kDelete = 1017,
    kEdit = 1018,
    kView = 1019,
    kSearch = 1090,
};

// The search box and the entry list share the space from y 20 to 122: 12 units, a gap of 2, then
// 88. Height given to one has to be taken from the other, or the list runs into the buttons at
// 124. kTypeBox is 73 high, so its rectangle (3 to 76) crosses both of them.
inline constexpr platform::ControlTemplate kControls[] = {
    {.id = kTypeBox,
     .kind = &platform::kDropList,
     .x = 50,
     .y = 3,
     .cx = 83,
     .cy = 73,
     .style = platform::kStyleSorted},
    // The search box takes the top of the list's place, so
    // that the window keeps its size.
    {.id = kSearch, .kind = &platform::kEdit, .x = 3, .y = 20, .cx = 130, .cy = 12},
    {.id = kEntryList, .kind = &platform::kReportList, .x = 3, .y = 34, .cx = 130, .cy = 88},
    {.id = kAdd,
     .kind = &platform::kButton,
     .x = 3,
     .y = 124,
     .cx = 60,
     .cy = 12,
     .text = u"Add",
     .packText = packs::Number(packs::Text::kAddButton)},
    {.id = kDelete,
     .kind = &platform::kButton,
     .x = 73,
     .y = 124,
     .cx = 60,
     .cy = 12,
     .text = u"Delete",
     .packText = packs::Number(packs::Text::kDeleteButton)},
    {.id = kEdit,
     .kind = &platform::kButton,
     .x = 3,
     .y = 139,
     .cx = 60,
     .cy = 12,
     .text = u"Edit",
     .packText = packs::Number(packs::Text::kEditButton)},
    {.id = kView,
     .kind = &platform::kButton,
     .x = 73,
     .y = 139,
     .cx = 60,
     .cy = 12,
     .text = u"View",
     .packText = packs::Number(packs::Text::kViewButton)},
};

// The height of 153 leaves two units below the lower button row, which ends at 151.
inline constexpr platform::DialogTemplate kTemplate{
    .id = 102,
    .cx = 135,
    .cy = 153,
    .caption = u"Varnholt",
    .titleBarOk = false,
    .controls = kControls,
    .packTitle = packs::Number(packs::Text::kProgramName),
    .title = packs::Number(packs::Text::kProgramName)};

}  // namespace res::main_dialog
