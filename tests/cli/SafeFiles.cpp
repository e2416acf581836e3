// SPDX-License-Identifier: GPL-3.0-or-later
#include "SafeFiles.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>

#include "model/EntryStore.h"
#include "model/StoreFile.h"

namespace cli_test {
namespace {

// Type names and captions do not reach the file, so numbers serve.
std::u16string NumberText(int number) {
    std::u16string text;
    // Digits and the minus sign have the same codes in UTF-16, so each char can be widened as it
    // is.
    for (const char c : std::to_string(number)) {
        text.push_back(static_cast<char16_t>(c));
    }
    return text;
}

}  // namespace

// mkdtemp writes the final name into pattern itself. If it fails, root_ stays empty and the
// permissions call throws, so no test runs without a folder of its own.
Workspace::Workspace() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varnholt-cli-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) {
        root_ = pattern;
    }
    // mkdtemp creates the folder with mode 0700; this replaces it with 0755, so that other users
    // can enter and read it.
    std::filesystem::permissions(
        root_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                   std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                   std::filesystem::perms::others_exec);
    std::filesystem::create_directories(root_ / "Documents");
}

Workspace::~Workspace() {
    std::error_code ignored;
    // Gives the owner's rights back first, in case a test took them from the folder, as remove_all
    // needs them. The error_code overloads keep the destructor from throwing.
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(root_, ignored);
}

void Workspace::SetLanguage(int index) const {
    std::filesystem::create_directories(root_ / "config/TOLVANIX");
    // Replaces the whole file, so other settings in it are lost.
    WriteText(root_ / "config/TOLVANIX/Varnholt.conf",
              "[Config]\nlocale=" + std::to_string(index) + "\n");
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SampleEntry.
void PrintTo(const SampleEntry& entry, std::ostream* out) {
    *out << "{type " << entry.type << ", code \"" << Utf8(entry.code) << "\", values";
    for (const std::u16string& value : entry.values) {
        *out << " \"" << Utf8(value) << "\"";
    }
    *out << "}";
}

void WriteSafe(const std::filesystem::path& path, const std::vector<SampleEntry>& entries,
               const std::u16string& password) {
    model::EntryStore store;
    // Comes before MakeEntry, whose type index refers to these types.
    store.BuildDefaultTypes(&NumberText);
    for (const SampleEntry& sample : entries) {
        model::Entry entry = store.MakeEntry(static_cast<std::size_t>(sample.type));
        entry.SetCode(sample.code);
        // Values beyond the entry's own slots are dropped. LoadSafe gives back every slot, so a
        // sample compares equal only if it states as many values as its type has.
        for (std::size_t i = 0; i < sample.values.size() && i < entry.values.size(); ++i) {
            entry.values.Set(i, sample.values[i]);
        }
        store.Append(entry);
    }
    // Throwing ends the test here, before it can go on with a missing safe.
    if (model::SaveStore(store, path, safe::SecretText(password)) != 0) {
        throw std::runtime_error("the test could not write " + path.string());
    }
}

// A failed load does not throw: it shows in status, which callers that expect success should
// check.
LoadedSafe LoadSafe(const std::filesystem::path& path, const std::u16string& strongPassword) {
    model::EntryStore store;
    store.BuildDefaultTypes(&NumberText);
    safe::SecretText password;
    LoadedSafe loaded;
    // A missing file or one under four bytes gives a shorter magic and takes the LoadStore branch,
    // where strongPassword is not used.
    if (MagicOf(path) == "VLTS") {
        loaded.status =
            model::LoadStrongStore(store, path, strongPassword) == safe::kStrongOk ? 0 : -1;
        // Set even when the load failed, so the password alone proves nothing.
        password.assign(strongPassword);
    } else {
        loaded.status = model::LoadStore(store, path, password);
    }
    loaded.password = std::u16string(password.view());
    for (const model::Entry& entry : store.entries()) {
        SampleEntry sample;
        sample.type = entry.typeIndex;
        sample.code = std::u16string(entry.code());
        // The views point into the store, which ends with this function, so each value is copied
        // into a string.
        for (const std::u16string_view value : entry.values) {
            sample.values.emplace_back(value);
        }
        loaded.entries.push_back(std::move(sample));
    }
    return loaded;
}

std::string MagicOf(const std::filesystem::path& path) {
    return TextOf(path).substr(0, 4);
}

std::vector<std::uint8_t> BytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Bytes from 0x80 up wrap to their unsigned value. A file that cannot be opened gives an empty
    // vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the return. The folder must exist already.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string TextOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // The order is unspecified, and names of subfolders are included.
    for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
        names.push_back(item.path().filename().string());
    }
    return names;
}

std::string Utf8(const std::u16string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t point = text[i];
        if (point >= 0xD800 && point <= 0xDBFF && i + 1 < text.size()) {
            // Joins a surrogate pair and steps over its second half: D83D DE00 gives 0x10000 +
            // (0x3D << 10) + 0x200 = 0x1F600.
            point = 0x10000 + ((point - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (point < 0x80) {
            out += static_cast<char>(point);
        } else if (point < 0x800) {
            out += static_cast<char>(0xC0 | (point >> 6));
            out += static_cast<char>(0x80 | (point & 0x3F));
        } else if (point < 0x10000) {
            // For example U+202E becomes E2 80 AE.
            out += static_cast<char>(0xE0 | (point >> 12));
            out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (point & 0x3F));
        } else {
            // For example U+1F600 becomes F0 9F 98 80.
            out += static_cast<char>(0xF0 | (point >> 18));
            out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (point & 0x3F));
        }
    }
    return out;
}

}  // namespace cli_test
