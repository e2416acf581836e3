// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

#include <span>

class QPainter;

namespace platform {
class Dialog;
}

namespace appearance {

class AppSettings;

// Paints a dialog's background: the settings' picture tiled from the client area's top-left
// corner, column by column and cut at the right and bottom edges, or else a plain fill with
// the settings' colour. A picture of width or height 0 counts as none. Always true: the
// background is erased.
bool EraseDialogBackground(const platform::Dialog& dialog, QPainter& painter,
                           const AppSettings& settings);

// The font of the labels and messages that dialogs paint: a bold variant of the dialog font,
// the same in every dialog. Pixel tests ask for QFont::NoAntialias.
[[nodiscard]] QFont LabelFont(QFont::StyleStrategy strategy = QFont::PreferDefault);

// A label or message a dialog paints, with its rectangle in the painter's coordinates.
struct ShadowText {
    QString text;
    QRect rect;
};

// Paints a text as a label: white, then black one pixel up and to the left over it, as one
// left-aligned line at the top of the rectangle and clipped to it, on a transparent background.
void DrawShadowText(QPainter& painter, const QString& text, const QRect& rect,
                    const QFont& font = LabelFont());

// Paints several labels with one font: every white pass first, in order, then every black pass
// in the same order, so that no white text covers another text's black.
void DrawShadowTexts(QPainter& painter, std::span<const ShadowText> texts,
                     const QFont& font = LabelFont());

}  // namespace appearance
