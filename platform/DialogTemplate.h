#pragma once

#include <span>

namespace platform {

// The kinds of control a dialog template can hold.
enum class ControlKind {
    Button,         // push button; sends its number as a command
    DefaultButton,  // the same, drawn as the default button
    Edit,           // single-line text field
    PasswordEdit,   // single-line field with hidden characters
    DropList,       // drop-down list without an edit part
    ReportList,     // list in report view with columns and small images
    Label,          // static text, left-aligned
    CenteredLabel,  // static text, centred
    Picture,        // static picture shown at its own size
};

// Style bits of a control in a template.
enum ControlStyle : unsigned {
    kStyleNone = 0,
    kStyleSorted = 1u << 0,  // a drop-down list keeps its items in alphabetical order
    kStyleHidden = 1u << 1,  // created hidden
    kStyleReadOnly = 1u << 2,
};

// One control of a dialog template, in dialog units.
struct ControlTemplate {
    int id;
    ControlKind kind;
    int x;
    int y;
    int cx;
    int cy;
    unsigned style = kStyleNone;
    const char16_t* text = u"";  // the template's own text, normally replaced from the pack
};

// A dialog template: size in dialog units, caption and controls.
struct DialogTemplate {
    int id;
    int cx;
    int cy;
    const char16_t* caption;
    bool titleBarOk;  // keeps the title-bar OK button (the window's close button)
    std::span<const ControlTemplate> controls;
};

}  // namespace platform
