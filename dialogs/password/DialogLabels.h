// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "appearance/DialogPainting.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <vector>

namespace dialogs::password {

// Where the label of a field goes: the field's rectangle moved up by twice its height.
[[nodiscard]] QRect LabelAbove(const QRect& field);

// Lays a message out in a box and appends its lines to the texts to paint. The lines are
// measured in the font they are drawn in, so that none runs past the box's right edge.
void AppendWrapped(std::vector<appearance::ShadowText>& texts, const QString& message,
                   const QRect& box, const QFont& font);

}  // namespace dialogs::password
