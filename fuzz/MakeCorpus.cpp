// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed corpus: a few tiny safe files of each form, and a few store texts. The strong
// files are written with the cheapest cost and the password "pw", each once as it is and once for
// the fuzzer's mode that fits the header checksum (a leading byte 0 or 1): in the first version
// (the text form alone) and in the newest (with the details section), whose plain text is a store
// text seed too.
//   fuzz_make_corpus <fuzz/corpus folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>

#include "model/EntryStore.h"
#include "model/StoreDetails.h"
#include "model/StoreFile.h"
#include "model/TextForm.h"
#include "safe/forms/SafeFile.h"
#include "safe/forms/StrongSafeFile.h"

namespace {

bool WriteText(const std::filesystem::path& path, std::u16string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const char16_t unit : text) {
        out.put(static_cast<char>(unit & 0xFF));
        out.put(static_cast<char>(unit >> 8));
    }
    return static_cast<bool>(out);
}

// Writes the strong file that write makes twice into folder, behind a leading mode byte 0 and 1.
bool WriteStrongSeeds(const std::filesystem::path& folder, const std::string& name,
                      const std::function<bool(const std::filesystem::path&)>& write) {
    const std::filesystem::path plain = folder / (name + ".tmp");
    if (!write(plain)) {
        return false;
    }
    std::ifstream in(plain, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::filesystem::remove(plain);
    for (const char mode : {'\0', '\1'}) {
        std::ofstream out(folder / (name + (mode == 0 ? "_as_is.vlt" : "_fitted.vlt")),
                          std::ios::binary | std::ios::trunc);
        out.put(mode);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            return false;
        }
    }
    return true;
}

// The environment of the strong seeds: the cheapest key cost, no backup copies.
safe::Environment Cheapest() {
    safe::Environment cheapest;
    cheapest.keyCost = safe::MinimalKeyCost();
    return cheapest;
}

// The same for a file of the first version holding text.
bool WriteFirstVersionSeeds(const std::filesystem::path& folder, const std::string& name,
                            std::u16string_view text) {
    return WriteStrongSeeds(folder, name, [text](const std::filesystem::path& path) {
        return safe::WriteStrongSafeFile(path, text, u"pw", Cheapest(),
                                         safe::kStrongFirstVersion) == 0;
    });
}

// A store of two entries, the first with notes, an extra field, field times and a previous
// version, and a safe with a record of a removed entry.
model::EntryStore DetailedStore(model::SafeDetails& safe) {
    model::EntryStore store;
    store.BuildDefaultTypes([](int number) { return std::u16string(1, char16_t(number % 97)); });
    model::Entry first = store.MakeEntry(5);
    first.values.Set(0, u"title");
    first.SetCode(u"code");
    first.id[0] = 1;
    first.created = 1000;
    first.modified = 2000;
    model::EntryDetails& details = first.details.Edit();
    details.slotTimes = {1000, 1000, 2000};
    details.notes.assign(u"a note\nof two lines");
    details.notesModified = 1500;
    details.extras.push_back({safe::SecretText(u"PIN"), safe::SecretText(u"1234"), true, 1200});
    details.history.push_back({900, model::EntryValues{u"old", u""}, safe::SecretText(u"n"), {}});
    store.Append(std::move(first));
    model::Entry second = store.MakeEntry(0);
    second.id[0] = 2;
    store.Append(std::move(second));
    safe.identity[0] = 9;
    safe.saveCount = 3;
    model::Identity removed{};
    removed[0] = 3;
    safe.deletions.push_back({removed, 500});
    return store;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: fuzz_make_corpus <corpus folder>\n", stderr);
        return 2;
    }
    using namespace std::string_view_literals;
    const std::filesystem::path root = argv[1];
    const std::filesystem::path files = root / "safe_file";
    const std::filesystem::path texts = root / "store_text";
    const std::filesystem::path strong = root / "strong_safe_file";
    std::filesystem::create_directories(files);
    std::filesystem::create_directories(texts);
    std::filesystem::create_directories(strong);

    const std::u16string_view two = u"0\n\na\n\nc\n5\ncode\nabc\n\n";
    bool ok = safe::WriteSafeFile(files / "plain_empty.vlt", u"", u"", false) == 0;
    ok = ok && safe::WriteSafeFile(files / "plain_entries.vlt", two, u"", false) == 0;
    ok = ok && safe::WriteSafeFile(files / "protected_empty.vlt", u"", u"pw", true) == 0;
    ok = ok && safe::WriteSafeFile(files / "protected_entries.vlt", two, u"pw", true) == 0;
    ok = ok && safe::WriteSafeFile(files / "code_entries.vlt", two, u"code", false) == 0;
    ok = ok && safe::WriteSafeFile(files / "protected_scripts.vlt",
                                   u"6\n\n\u00E4\u0416\u20AC\nx\r\n\n\n\n", u"\u00DF", true) == 0;
    ok = ok && WriteFirstVersionSeeds(strong, "empty", u"");
    ok = ok && WriteFirstVersionSeeds(strong, "entries", two);
    model::SafeDetails safe;
    const model::EntryStore detailed = DetailedStore(safe);
    ok = ok && WriteStrongSeeds(strong, "details", [&](const std::filesystem::path& path) {
             return model::SaveStrongStore(detailed, path, u"pw", safe, Cheapest()) == 0;
         });
    // Its plain text, laid out as docs/FORMAT.md says, for the parser of the newest version's.
    model::StoreText text;
    ok = ok && text.Prepare(detailed) == 0;
    if (ok) {
        std::u16string plain(4 + text.size(), u'\0');
        plain[0] = static_cast<char16_t>(2 * text.size());
        text.Fill(0, {plain.data() + 4, text.size()});
        safe::SecretText section;
        model::BuildDetailsSection(detailed, safe, section);
        plain.append(section.view());
        ok = WriteText(texts / "details_plain.txt", plain);
    }
    ok = ok && WriteText(texts / "two_entries.txt", two);
    ok = ok && WriteText(texts / "fill.txt", u"5\n\nabc\n\n\0\0\0"sv);
    ok = ok && WriteText(texts / "odd_type_lines.txt", u" 3a\n\n1\n2\n3\n4\n5\n6\n-0\n\nx\ny\nz\n");
    ok = ok && WriteText(texts / "no_final_line_feed.txt", u"5\n\nlast\nline");
    if (!ok) {
        std::fputs("could not write the corpus\n", stderr);
        return 1;
    }
    return 0;
}
