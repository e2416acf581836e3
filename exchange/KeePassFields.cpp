// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/KeePassFields.h"

#include "model/KeyFields.h"

namespace exchange {
namespace {

// The built-in types by index whose address and note have a KeePass place.
constexpr int kWebsite = 1;
constexpr int kEmailAccount = 4;
constexpr std::size_t kAddressField = 1;
constexpr std::size_t kWebsiteNoteField = 4;

}  // namespace

KeePassPlaces KeePassPlacesOf(int typeIndex) {
    KeePassPlaces places;
    if (const std::optional<model::KeyFields> keys = model::KeyFieldsOf(typeIndex)) {
        if (keys->name) {
            places.userName = static_cast<std::size_t>(*keys->name);
        }
        places.password = static_cast<std::size_t>(keys->secret);
    }
    if (typeIndex == kWebsite || typeIndex == kEmailAccount) {
        places.url = kAddressField;
    }
    if (typeIndex == kWebsite) {
        places.notes = kWebsiteNoteField;
    }
    return places;
}

}  // namespace exchange
