// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "safe/ciphers/StrongCrypto.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace model {
class EntryStore;
}

namespace app {

// The entries of a locked safe, sealed in memory under its password with the strong form's key
// derivation (a fresh salt every time) and cipher; nothing of them is held in clear.
class SealedEntries final {
  public:
    // Seals every entry under the password with a key derived at that cost; false (and nothing
    // sealed) when the key derivation or the cipher fails.
    [[nodiscard]] bool Seal(const model::EntryStore& store, std::u16string_view password,
                            const safe::KeyCost& cost);
    // Puts the sealed entries back into the store (after the ones it holds) when the password is
    // the one they were sealed with; false for any other, leaving the store as it was.
    [[nodiscard]] bool Open(std::u16string_view password, model::EntryStore& store) const;
    // True while entries are sealed.
    [[nodiscard]] bool sealed() const { return !cipher_.empty(); }
    // Forgets the sealed entries.
    void Clear();

  private:
    std::array<std::uint8_t, safe::kStrongSaltSize> salt_{};
    std::array<std::uint8_t, safe::kStrongNonceSize> nonce_{};
    safe::KeyCost cost_;
    // The cipher bytes followed by the tag.
    std::vector<std::uint8_t> cipher_;
};

}  // namespace app
