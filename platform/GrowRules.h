// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>

#include <span>

namespace platform {

class Dialog;

// How a control of a resizable dialog follows the extra size along one axis: it stays where
// the template puts it, moves by the extra size, or grows by it.
enum class Follow { kStay, kMove, kGrow };

// How one control follows the dialog's size.
struct GrowRule {
    int id;
    Follow horizontal;
    Follow vertical;
};

// A template rectangle when the client area is larger than the template's by extra.
[[nodiscard]] QRect Grown(const QRect& templateRect, QSize extra, Follow horizontal,
                          Follow vertical);

// Places the controls of the rules for a client area of that size (never smaller than the
// template's); controls without a rule stay where they are.
void ApplyGrowRules(Dialog& dialog, std::span<const GrowRule> rules, QSize client);

}  // namespace platform
