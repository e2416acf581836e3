#include "platform/DialogUnits.h"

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
    // The handheld's "System" 8-point font; DejaVu Sans 9 gives the same proportions here.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(9);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

}  // namespace platform
