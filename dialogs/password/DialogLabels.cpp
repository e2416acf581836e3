// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/password/DialogLabels.h"

#include "dialog_base/WrapToBox.h"

#include <QFontMetrics>

namespace dialogs::password {

// Works out where dialog texts go: a label's place from its field, and a message's lines from a
// box. A field 20 high with its top at 100 gets a label at 60.
QRect LabelAbove(const QRect& field) {
    return field.translated(0, -2 * field.height());
}

void AppendWrapped(std::vector<appearance::ShadowText>& texts, const QString& message,
                   const QRect& box, const QFont& font) {
    const dialog_base::WrappedText wrapped =
        dialog_base::WrapToBox(message, box, QFontMetrics(font));
    for (std::size_t i = 0; i < wrapped.lines.size(); ++i) {
        texts.push_back({wrapped.lines[i], wrapped.rects[i]});
    }
}

}  // namespace dialogs::password
