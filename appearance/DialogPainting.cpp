// SPDX-License-Identifier: GPL-3.0-or-later
#include "appearance/DialogPainting.h"

#include "appearance/AppSettings.h"
#include "appearance/ColorValue.h"
#include "platform/Dialog.h"
#include "platform/DialogUnits.h"

#include <QPainter>

namespace appearance {
namespace {

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;

}  // namespace

bool EraseDialogBackground(const platform::Dialog& dialog, QPainter& painter,
                           const AppSettings& settings) {
    const QRect client = dialog.ClientRect();
    // Only the size of the client area is used, so the painter's origin must be the client's
    // top-left corner.
    const QRect area(0, 0, client.width(), client.height());
    const QPixmap* picture = settings.GetBackgroundPicture();
    if (picture != nullptr && picture->width() > 0 && picture->height() > 0) {
        // The tiles do not overlap, so Qt's tiling from the top-left corner gives the same
        // pixels as laying them column by column.
        painter.drawTiledPixmap(area, *picture, QPoint(0, 0));
    } else {
        painter.fillRect(area, ColorFromValue(settings.GetBackgroundColor()));
    }
    return true;
}

QFont LabelFont(QFont::StyleStrategy strategy) {
    QFont font = platform::DialogFont();
    font.setBold(true);
    font.setStyleStrategy(strategy);
    return font;
}

void DrawShadowText(QPainter& painter, const QString& text, const QRect& rect, const QFont& font) {
    // The span points at this local, which is enough because the texts are painted before the call
    // returns.
    const ShadowText one{text, rect};
    DrawShadowTexts(painter, std::span<const ShadowText>(&one, 1), font);
}

void DrawShadowTexts(QPainter& painter, std::span<const ShadowText> texts, const QFont& font) {
    // Font, pen and background mode change below; the matching restore gives the caller's painter
    // back as it was.
    painter.save();
    painter.setFont(font);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(Qt::white);
    for (const ShadowText& label : texts) {
        painter.drawText(label.rect, kTextFlags, label.text);
    }
    painter.setPen(Qt::black);
    for (const ShadowText& label : texts) {
        // The whole rectangle moves, and the clipping with it: a label at (10, 20) gets its black
        // text at (9, 19), which leaves a white edge showing at the right and below.
        painter.drawText(label.rect.translated(-1, -1), kTextFlags, label.text);
    }
    painter.restore();
}

}  // namespace appearance
