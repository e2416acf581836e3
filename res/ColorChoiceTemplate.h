// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "packs/PackNames.h"
#include "platform/ColorButton.h"
#include "platform/DialogTemplate.h"
#include "platform/StandardControls.h"

// Template 130: the colour chooser.
namespace res::color_choice {

// The controls of the colour chooser. The colour buttons' numbers do not run in screen order.
enum Control : int {
    kCancel = 2,
    kColor0 = 1012,
    kColor1 = 1013,
    // From here the numbers leave the index order: 1014 is kColor4, though 1014 - 1012 gives 2. To
    // turn a button's number into a colour index, look it up in kColorButtons instead of
    // subtracting.
    kColor2 = 1016,
    kColor3 = 1015,
    kColor4 = 1014,
    kColor5 = 1017,
    kColor6 = 1019,
    kColor7 = 1018,
    kColor8 = 1020,
    kColor9 = 1021,
    kColor10 = 1023,
    kColor11 = 1022,
    kColor12 = 1024,
    kColor13 = 1025,
    kColor14 = 1027,
    kColor15 = 1026,
};

// The colour buttons in reading order, row by row and left to right.
inline constexpr int kColorButtons[16] = {
    kColor0, kColor1, kColor2,  kColor3,  kColor4,  kColor5,  kColor6,  kColor7,
    kColor8, kColor9, kColor10, kColor11, kColor12, kColor13, kColor14, kColor15,
};

// One colour button at its row and column.
constexpr platform::ControlTemplate ColorButtonAt(int id, int row, int column) {
    // A button and the 7-unit gap after it make up each step: 26 + 7 = 33 across and 23 + 7 = 30
    // down. For kColor6, at row 1 and column 2, x is 7 + 66 = 73 and y is 30 + 30 = 60.
    return {.id = id,
            .kind = &platform::kColorButton,
            .x = 7 + 33 * column,
            .y = 30 + 30 * row,
            .cx = 26,
            .cy = 23};
}

inline constexpr platform::ControlTemplate kControls[] = {
    {.id = kCancel,
     .kind = &platform::kButton,
     .x = 7,
     .y = 7,
     .cx = 125,
     .cy = 20,
     .text = u"Cancel",
     .packText = packs::Number(packs::Text::kCancelButton)},
    ColorButtonAt(kColor0, 0, 0),
    ColorButtonAt(kColor1, 0, 1),
    ColorButtonAt(kColor2, 0, 2),
    ColorButtonAt(kColor3, 0, 3),
    ColorButtonAt(kColor4, 1, 0),
    ColorButtonAt(kColor5, 1, 1),
    ColorButtonAt(kColor6, 1, 2),
    ColorButtonAt(kColor7, 1, 3),
    ColorButtonAt(kColor8, 2, 0),
    ColorButtonAt(kColor9, 2, 1),
    ColorButtonAt(kColor10, 2, 2),
    ColorButtonAt(kColor11, 2, 3),
    ColorButtonAt(kColor12, 3, 0),
    ColorButtonAt(kColor13, 3, 1),
    ColorButtonAt(kColor14, 3, 2),
    ColorButtonAt(kColor15, 3, 3),
};

inline constexpr platform::DialogTemplate kTemplate{
    .id = 130,
    .cx = 139,
    .cy = 150,
    .caption = u"Color Selection",
    .titleBarOk = false,
    .controls = kControls,
    .packTitle = packs::Number(packs::Text::kSelectColorTitle),
    .title = packs::Number(packs::Text::kBackgroundColorTitle)};

}  // namespace res::color_choice
