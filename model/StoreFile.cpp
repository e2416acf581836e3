// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/StoreFile.h"

#include <algorithm>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "model/TextForm.h"
#include "safe/forms/SafeFile.h"
#include "safe/forms/StrongSafeFile.h"
#include "safe/memory/SecretPool.h"

namespace model {

int SaveStore(const EntryStore& store, const std::filesystem::path& path, safe::SecretText password,
              const safe::Environment& environment) {
    try {
        StoreText text;
        if (text.Prepare(store) != 0) {
            return -1;
        }
        bool passwordProtected = true;
        if (password.empty()) {
            passwordProtected = false;
            for (const Entry& entry : store.entries()) {
                if (!entry.code().empty()) {
                    password.assign(entry.code());
                    break;
                }
            }
        }
        return safe::WriteSafeFile(path, text, password.view(), passwordProtected, environment) == 0
                   ? 0
                   : -1;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int SaveStrongStore(const EntryStore& store, const std::filesystem::path& path,
                    std::u16string_view password, const safe::Environment& environment) {
    try {
        StoreText text;
        // The text form is measured while the key is derived.
        const auto prepare = [&]() -> const safe::TextSource* {
            return text.Prepare(store) == 0 ? &text : nullptr;
        };
        return safe::WriteStrongSafeFile(path, prepare, password, environment) == 0 ? 0 : -1;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int LoadStrongStore(EntryStore& store, const std::filesystem::path& path,
                    std::u16string_view password, const safe::Environment& environment) {
    // The old list is let go while the key is derived and is gone when the load returns. Then
    // memory for the new one is taken, counting the blocks the old one gave back.
    std::jthread releaser = store.ReleaseEntriesBeside();
    safe::SecretReserve forEntries;
    const auto takeAhead = [&](std::uint64_t textBytes) {
        if (releaser.joinable()) {
            releaser.join();
        }
        ReserveToParse(forEntries, textBytes);
    };
    safe::SecretText text;
    const int read = safe::ReadStrongSafeFile(path, password, text, takeAhead, environment);
    if (read != safe::kStrongOk) {
        return read;
    }
    // The text passed its tag, so a text that does not parse was written by a program with
    // other types than these; it is reported like any damage of the body.
    return ParseStoreText(store, text.view()) == 0 ? safe::kStrongOk : safe::kStrongDamagedBody;
}

int LoadStore(EntryStore& store, const std::filesystem::path& path, safe::SecretText& password,
              const safe::Environment& environment) {
    return ReadStoreFile(store, path, password, environment);
}

}  // namespace model
