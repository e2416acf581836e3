// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes as a safe file to the reader and to the store loader. A store that loads
// must save and load again to the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzFolder.h"
#include "model/EntryStore.h"
#include "model/StoreFile.h"
#include "safe/forms/SafeFile.h"

namespace {

// The remainder keeps the second unit below 97: number 100 gives "T" and unit 3. Both stores below
// take their captions from here, so their default types agree.
std::u16string Caption(int number) {
    return u"T" + std::u16string(1, char16_t(number % 97));
}

// Kept for the whole process, so that the default types are built once and not for each input.
model::EntryStore& Store() {
    static model::EntryStore store = [] {
        model::EntryStore made;
        made.BuildDefaultTypes(&Caption);
        return made;
    }();
    return store;
}

// Compares entries by position, so a changed order counts as a difference. Ids, times and details
// are left out.
bool SameEntries(const model::EntryStore& a, const model::EntryStore& b) {
    if (a.EntryCount() != b.EntryCount()) {
        return false;
    }
    for (std::size_t i = 0; i < a.EntryCount(); ++i) {
        const model::Entry& left = a.EntryAt(i);
        const model::Entry& right = b.EntryAt(i);
        if (left.values != right.values || left.code() != right.code() ||
            left.typeIndex != right.typeIndex) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path path = fuzzing::WriteInput(data, size);
    const safe::Environment& environment = fuzzing::FuzzEnvironment();
    safe::SecretText text;
    safe::SecretText password;
    const int read = safe::ReadSafeFile(path, text, password, environment);
    // A failed read must hand back neither text nor password, not even a part.
    if (read != 0 && (!text.empty() || !password.empty())) {
        std::abort();
    }

    model::EntryStore& store = Store();
    // Most arbitrary inputs may end here; only a store that loads goes on to the round trip.
    if (model::LoadStore(store, path, password, environment) != 0) {
        return 0;
    }
    const std::filesystem::path again = fuzzing::FuzzFolder() / "again.vlt";
    if (model::SaveStore(store, again, password, environment) != 0) {
        std::abort();
    }
    // A fresh store and an empty password, so that whatever matches below was read back from
    // again.vlt and is not left over from the first load.
    model::EntryStore reloaded;
    reloaded.BuildDefaultTypes(&Caption);
    safe::SecretText reloadedPassword;
    if (model::LoadStore(reloaded, again, reloadedPassword, environment) != 0 ||
        !SameEntries(store, reloaded) || !(reloadedPassword == password)) {
        std::abort();
    }
    return 0;
}
