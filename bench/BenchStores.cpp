// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchStores.h"

#include <cstdint>
#include <cstdlib>
#include <map>

#include "RunFolder.h"
#include "model/StoreFile.h"
#include "safe/files/BackupEnvironment.h"

namespace bench {
namespace {

// A fixed pseudo-random sequence, so that every run measures the same safe.
class Sequence {
  public:
    std::uint32_t Next() {
        state_ = state_ * 1664525U + 1013904223U;
        // The low bits of such a sequence repeat quickly (the lowest just alternates), so eight
        // are dropped; results lie in 0 to 2^24 - 1.
        return state_ >> 8;
    }
    std::u16string Text(std::size_t shortest, std::size_t longest) {
        // Both ends are included: for 8 and 28 the remainder of 21 is 0 to 20, giving 8 to 28.
        // longest must not be below shortest.
        const std::size_t length = shortest + Next() % (longest - shortest + 1);
        std::u16string text;
        text.reserve(length);
        for (std::size_t i = 0; i < length; ++i) {
            text.push_back(static_cast<char16_t>(u'a' + Next() % 26));
        }
        return text;
    }

  private:
    std::uint32_t state_ = 12345;
};

// Field lengths: a title, a user name, a password, then addresses, numbers and notes.
std::u16string FieldValue(Sequence& sequence, std::size_t field) {
    switch (field) {
        case 0:
            return sequence.Text(8, 28);
        case 1:
            return sequence.Text(6, 20);
        case 2:
            return sequence.Text(12, 24);
        case 3:
            return sequence.Text(15, 45);
        default:
            // About a third of the remaining fields stay empty.
            return sequence.Next() % 3 == 0 ? std::u16string() : sequence.Text(4, 60);
    }
}

model::EntryStore MakeStore(std::size_t entries) {
    model::EntryStore store;
    store.BuildDefaultTypes(&Caption);
    // Each store starts the sequence afresh, so a smaller store holds the same entries as the
    // beginning of a larger one. Adding, removing or reordering a draw below changes the values
    // that follow it.
    Sequence sequence;
    for (std::size_t i = 0; i < entries; ++i) {
        model::Entry entry = store.MakeEntry(sequence.Next() % store.TypeCount());
        for (std::size_t field = 0; field < entry.values.size(); ++field) {
            entry.values.Set(field, FieldValue(sequence, field));
        }
        // About one entry in twenty gets a code.
        if (sequence.Next() % 20 == 0) {
            entry.SetCode(sequence.Text(4, 8));
        }
        store.Append(std::move(entry));
    }
    return store;
}

}  // namespace

std::u16string Caption(int number) {
    static const char16_t* const kCaptions[] = {
        u"Title", u"User name", u"Password",    u"Web address", u"Notes",
        u"PIN",   u"Number",    u"Valid until", u"Provider",    u"E-mail"};
    // These eight numbers get captions with different letters, so they stay distinct: 34070 % 26
    // is 10, "Type K", and 34111 % 26 is 25, "Type Z".
    if (number == 34070 || number == 34074 || number == 34080 || number == 34088 ||
        number == 34095 || number == 34102 || number == 34105 || number == 34111) {
        return u"Type " + std::u16string(1, static_cast<char16_t>(u'A' + number % 26));
    }
    // The last digit picks the caption, 34071 giving "User name"; number must not be negative.
    return kCaptions[number % 10];
}

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] { return MakeRunFolder("varnholt-bench"); }();
    return folder;
}

safe::Environment RunEnvironment(const safe::KeyCost& keyCost) {
    safe::Environment environment;
    environment.documentsFolder = Folder();
    environment.keyCost = keyCost;
    return environment;
}

const model::EntryStore& StoreOf(std::size_t entries) {
    // A map keeps its elements in place when others are added, so references returned earlier stay
    // valid as further sizes are built.
    static std::map<std::size_t, model::EntryStore> stores;
    auto found = stores.find(entries);
    if (found == stores.end()) {
        found = stores.emplace(entries, MakeStore(entries)).first;
    }
    return found->second;
}

const safe::SecretText& ProtectedPassword() {
    static const safe::SecretText password(u"correct horse battery");
    return password;
}

std::filesystem::path ProtectedSafeOf(std::size_t entries) {
    const std::filesystem::path path = Folder() / ("login-" + std::to_string(entries) + ".vlt");
    // A file already there is reused, so building and saving happen only at the first call for a
    // size. A failed save ends the run, as there would be no proper file to measure.
    if (!std::filesystem::exists(path) &&
        model::SaveStore(StoreOf(entries), path, ProtectedPassword(), RunEnvironment()) != 0) {
        std::abort();
    }
    return path;
}

}  // namespace bench
