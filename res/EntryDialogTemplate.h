// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "packs/PackNames.h"
#include "platform/BitmapButton.h"
#include "platform/CheckControls.h"
#include "platform/DialogTemplate.h"
#include "platform/StandardControls.h"
#include "platform/TapEdit.h"
#include "platform/UpDown.h"

#include <array>

// Template 133: the entry dialog, up to nine labelled fields of one entry.
namespace res::entry {

// The controls of the entry dialog.
enum Control : int {
    kOk = 1,
    kCancel = 2,
    // The field numbers run without a gap, from 1024 for field 0 to 1032 for field 8. The next
    // number, 1033, is already kCode, so a tenth field cannot simply continue the run.
    kField0 = 1024,
    kField1 = 1025,
    kField2 = 1026,
    kField3 = 1027,
    kField4 = 1028,
    kField5 = 1029,
    kField6 = 1030,
    kField7 = 1031,
    kField8 = 1032,
    kCode = 1033,
    kSpin0 = 1053,
    kSpin1 = 1054,
    kSpin2 = 1055,
    kSpin3 = 1056,
    kSpin4 = 1057,
    kSpin5 = 1058,
    kSpin6 = 1059,
    // The run breaks here: kSpin6 is 1059 but kSpin7 is 1062. Adding an index to kSpin0 therefore
    // fails from 7 on (1053 + 7 = 1060, which is no control of this dialog); take the number from
    // kSpins instead.
    kSpin7 = 1062,
    kSpin8 = 1063,
    kCopyName = 1064,
    kCopySecret = 1065,
    kReveal = 1066,
};

// The fields in index order, and the spin beside each field.
inline constexpr std::array<int, 9> kFields{kField0, kField1, kField2, kField3, kField4,
                                            kField5, kField6, kField7, kField8};
// An index means the same row in both arrays: kSpins[3] is 1056 and stands beside kFields[3],
// 1027, at y 45. Keep the orders equal. With the size fixed at 9, a tenth number does not compile,
// but a forgotten one is silently filled with 0.
inline constexpr std::array<int, 9> kSpins{kSpin0, kSpin1, kSpin2, kSpin3, kSpin4,
                                           kSpin5, kSpin6, kSpin7, kSpin8};

// Row i has its field and its spin at y = 15 * i, 14 units high; row 8 is only 12 high, so it ends
// at 132, just above kCode at 133. kCopyName and kCopySecret span x 2 to 53 and lie over kOk (2 to
// 52), so they must not be visible together with it; they end just before kCancel at 54. kReveal
// is placed in row 0 over the last 15 units of the field, which has to shrink from 73 to at most
// 58 units; for a secret in row i it would have to move to y = 15 * i.
inline constexpr platform::ControlTemplate kControls[] = {
    {.id = kOk,
     .kind = &platform::kDefaultButton,
     .x = 2,
     .y = 138,
     .cx = 50,
     .cy = 14,
     .text = u"OK"},
    {.id = kCancel,
     .kind = &platform::kButton,
     .x = 54,
     .y = 138,
     .cx = 50,
     .cy = 14,
     .text = u"Cancel"},
    {.id = kField0, .kind = &platform::kTapEdit, .x = 46, .y = 0, .cx = 73, .cy = 14},
    {.id = kField1, .kind = &platform::kTapEdit, .x = 46, .y = 15, .cx = 73, .cy = 14},
    {.id = kField2, .kind = &platform::kTapEdit, .x = 46, .y = 30, .cx = 73, .cy = 14},
    {.id = kField3, .kind = &platform::kTapEdit, .x = 46, .y = 45, .cx = 73, .cy = 14},
    {.id = kField4, .kind = &platform::kTapEdit, .x = 46, .y = 60, .cx = 73, .cy = 14},
    {.id = kField5, .kind = &platform::kTapEdit, .x = 46, .y = 75, .cx = 73, .cy = 14},
    {.id = kField6, .kind = &platform::kTapEdit, .x = 46, .y = 90, .cx = 73, .cy = 14},
    {.id = kField7, .kind = &platform::kTapEdit, .x = 46, .y = 105, .cx = 73, .cy = 14},
    {.id = kField8, .kind = &platform::kTapEdit, .x = 46, .y = 120, .cx = 73, .cy = 12},
    {.id = kCode,
     .kind = &platform::kBitmapButton,
     .x = 107,
     .y = 133,
     .cx = 29,
     .cy = 19,
     .text = u"CODE"},
    // In View only, where OK is: copy the name field and the secret field.
    {.id = kCopyName,
     .kind = &platform::kButton,
     .x = 2,
     .y = 138,
     .cx = 22,
     .cy = 14,
     .style = platform::kStyleHidden,
     .text = u"Name",
     .packText = packs::Number(packs::Text::kCopyNameButton)},
    {.id = kCopySecret,
     .kind = &platform::kButton,
     .x = 25,
     .y = 138,
     .cx = 28,
     .cy = 14,
     .style = platform::kStyleHidden,
     .text = u"Secret",
     .packText = packs::Number(packs::Text::kCopySecretButton)},
    // Beside a hidden secret field, which gives it room: shows the value while it is on.
    {.id = kReveal,
     .kind = &platform::kToggleButton,
     .x = 104,
     .y = 0,
     .cx = 15,
     .cy = 14,
     .style = platform::kStyleHidden,
     .packText = packs::Number(packs::Text::kShowValueTip)},
    {.id = kSpin0, .kind = &platform::kUpDown, .x = 120, .y = 0, .cx = 16, .cy = 14},
    {.id = kSpin1, .kind = &platform::kUpDown, .x = 120, .y = 15, .cx = 16, .cy = 14},
    {.id = kSpin2, .kind = &platform::kUpDown, .x = 120, .y = 30, .cx = 16, .cy = 14},
    {.id = kSpin3, .kind = &platform::kUpDown, .x = 120, .y = 45, .cx = 16, .cy = 14},
    {.id = kSpin4, .kind = &platform::kUpDown, .x = 120, .y = 60, .cx = 16, .cy = 14},
    {.id = kSpin5, .kind = &platform::kUpDown, .x = 120, .y = 75, .cx = 16, .cy = 14},
    {.id = kSpin6, .kind = &platform::kUpDown, .x = 120, .y = 90, .cx = 16, .cy = 14},
    {.id = kSpin7, .kind = &platform::kUpDown, .x = 120, .y = 105, .cx = 16, .cy = 14},
    {.id = kSpin8, .kind = &platform::kUpDown, .x = 120, .y = 120, .cx = 16, .cy = 12},
};

// Neither packTitle nor title is set, so both keep their defaults and the caption is the only
// title text here. kOk and kCancel likewise have literal texts without a pack number.
inline constexpr platform::DialogTemplate kTemplate{.id = 133,
                                                    .cx = 139,
                                                    .cy = 155,
                                                    .caption = u"Edit",
                                                    .titleBarOk = false,
                                                    .controls = kControls};

}  // namespace res::entry
