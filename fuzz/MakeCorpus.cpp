// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed corpus: a few tiny safe files of each form, and a few store texts. The strong
// files are written with the cheapest cost and the password "pw", each once as it is and once for
// the fuzzer's mode that fits the header checksum (a leading byte 0 or 1).
//   fuzz_make_corpus <fuzz/corpus folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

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

// Writes a strong file of text twice into folder, behind a leading mode byte 0 and 1.
bool WriteStrongSeeds(const std::filesystem::path& folder, const std::string& name,
                      std::u16string_view text) {
    const std::filesystem::path plain = folder / (name + ".tmp");
    safe::Environment cheapest;
    cheapest.keyCost = safe::MinimalKeyCost();
    if (safe::WriteStrongSafeFile(plain, text, u"pw", cheapest) != 0) {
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
    ok = ok && WriteStrongSeeds(strong, "empty", u"");
    ok = ok && WriteStrongSeeds(strong, "entries", two);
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
