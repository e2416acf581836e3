// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Dialog.h"

#include <QImage>
#include <QRect>

namespace entry_ui_tests {

// The dialog as it appears on the screen.
inline QImage GrabDialog(platform::Dialog& dialog) {
    return dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The smallest rectangle around every pixel that differs from the background and lies outside
// every shown control: what the dialog painted itself.
inline QRect PaintedBounds(const platform::Dialog& dialog, const QImage& image, QRgb background,
                           const QRect& within) {
    QRect bounds;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            if (!image.rect().contains(x, y) || image.pixel(x, y) == background) {
                continue;
            }
            const QWidget* child = dialog.childAt(x, y);
            if (child != nullptr && child->isVisible()) {
                continue;
            }
            bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

}  // namespace entry_ui_tests
