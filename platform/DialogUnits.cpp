// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DialogUnits.h"

#include <QFontDatabase>
#include <QFontMetrics>

namespace platform {
namespace {

// Win32 MulDiv: a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c) {
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

}  // namespace

BaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return BaseUnits{(width / 26 + 1) / 2, metrics.height()};
}

int DialogUnitsToPixelsX(int units, BaseUnits base) {
    return MulDiv(units, base.cx, 4);
}

int DialogUnitsToPixelsY(int units, BaseUnits base) {
    return MulDiv(units, base.cy, 8);
}

QRect DialogRectToPixels(int x, int y, int cx, int cy, BaseUnits base) {
    return QRect(DialogUnitsToPixelsX(x, base), DialogUnitsToPixelsY(y, base),
                 DialogUnitsToPixelsX(cx, base), DialogUnitsToPixelsY(cy, base));
}

QFont DialogFont() {
    // The font files are the program's own and the size is in pixels, so the base units do not
    // depend on what the machine has installed or on its screen's resolution.
    static const bool registered = [] {
        const bool plain = QFontDatabase::addApplicationFont(
                               QStringLiteral(":/platform/fonts/DejaVuSans.ttf")) >= 0;
        const bool bold = QFontDatabase::addApplicationFont(
                              QStringLiteral(":/platform/fonts/DejaVuSans-Bold.ttf")) >= 0;
        return plain && bold;
    }();
    (void)registered;
    // The dialogs' font, fixed so that layouts in dialog units do not change with the machine.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

}  // namespace platform
