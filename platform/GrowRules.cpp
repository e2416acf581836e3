// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/GrowRules.h"

#include "platform/Dialog.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

// One edge pair along an axis: the start and the length after the extra.
std::pair<int, int> Follow1D(int start, int length, int extra, Follow follow) {
    // With start 10, length 50 and extra 30, kMove gives 40 and 50, kGrow gives 10 and 80, and
    // kStay gives 10 and 50.
    switch (follow) {
        case Follow::kMove:
            return {start + extra, length};
        case Follow::kGrow:
            return {start, length + extra};
        case Follow::kStay:
            break;
    }
    return {start, length};
}

}  // namespace

// The axes are independent. A negative extra counts as 0, so a control never gets smaller than its
// template rectangle or moves before it.
QRect Grown(const QRect& templateRect, QSize extra, Follow horizontal, Follow vertical) {
    const auto [x, width] =
        Follow1D(templateRect.x(), templateRect.width(), std::max(extra.width(), 0), horizontal);
    const auto [y, height] =
        Follow1D(templateRect.y(), templateRect.height(), std::max(extra.height(), 0), vertical);
    return QRect(x, y, width, height);
}

void ApplyGrowRules(Dialog& dialog, std::span<const GrowRule> rules, QSize client) {
    // The extra is measured from the template, not from the last size, so repeated resizing adds
    // up no shifts and the order of the rules does not matter.
    const QSize extra = client - dialog.TemplateClientSize();
    for (const GrowRule& rule : rules) {
        dialog.PlaceControl(rule.id, Grown(dialog.TemplateClientRect(rule.id), extra,
                                           rule.horizontal, rule.vertical));
    }
}

}  // namespace platform
