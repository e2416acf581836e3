#include "app/EntrySearch.h"

#include "model/Entry.h"
#include "model/KeyFields.h"

#include <QStringView>

#include <cstdint>
#include <optional>
#include <utility>

namespace app {
namespace {

// Looks into a value where it lies, so that no copy of it is left behind in unwiped memory.
bool Holds(const safe::SecretText& value, const QString& text) {
    const std::u16string_view view = value.view();
    return QStringView(view.data(), static_cast<qsizetype>(view.size()))
        .contains(text, Qt::CaseInsensitive);
}

}  // namespace

EntrySearch::EntrySearch(QString text) : text_(std::move(text)) {}

bool EntrySearch::Matches(const model::Entry& entry) const {
    if (FindsAll()) {
        return true;
    }
    if (entry.values.empty()) {
        return false;
    }
    if (Holds(entry.values.front(), text_)) {
        return true;
    }
    // Without the type's key fields, which value is secret is not known: the title alone counts.
    const std::optional<model::KeyFields> keys = model::KeyFieldsOf(entry.typeIndex);
    if (!entry.code.empty() || !keys) {
        return false;
    }
    for (std::size_t i = 1; i < entry.values.size(); ++i) {
        if (static_cast<std::int32_t>(i) != keys->secret && Holds(entry.values[i], text_)) {
            return true;
        }
    }
    return false;
}

}  // namespace app
