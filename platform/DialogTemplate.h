// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

namespace platform {

class ControlKind;

// Style bits of a control in a template.
enum ControlStyle : unsigned {
    kStyleNone = 0,
    kStyleSorted = 1u << 0,    // a drop-down list keeps its items in alphabetical order
    kStyleHidden = 1u << 1,    // created hidden
    kStyleReadOnly = 1u << 2,  // a field that cannot be typed into
    kStyleDisabled = 1u << 3,  // created disabled
};

// One control of a dialog template, in dialog units, with the texts and pictures it is given.
struct ControlTemplate {
    int id;
    const ControlKind* kind;
    int x;
    int y;
    int cx;
    int cy;
    unsigned style = kStyleNone;
    const char16_t* text = u"";  // the template's own text, normally replaced from the pack
    int packText = 0;            // the pack text the dialog's texts give it; 0: none
    int packPicture = 0;         // the pack picture the dialog's texts give it; 0: none
    int bitmap = 0;              // the program's own bitmap it shows; 0: none
};

// A dialog template: size in dialog units, caption, controls and the texts the dialog gets.
struct DialogTemplate {
    int id;
    int cx;
    int cy;
    const char16_t* caption;
    bool titleBarOk;  // keeps the title-bar OK button (the window's close button)
    std::span<const ControlTemplate> controls;
    int packTitle = 0;  // the title the dialog's texts give it; 0: not set
    int title = 0;      // the title the dialog then takes; 0: the dialog sets its own
};

}  // namespace platform
