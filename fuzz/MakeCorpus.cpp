// Writes the seed corpus: a few tiny safe files of each form, and a few store texts.
//   fuzz_make_corpus <fuzz/corpus folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "safe/SafeFile.h"

namespace {

bool WriteText(const std::filesystem::path& path, std::u16string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const char16_t unit : text) {
        out.put(static_cast<char>(unit & 0xFF));
        out.put(static_cast<char>(unit >> 8));
    }
    return static_cast<bool>(out);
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
    std::filesystem::create_directories(files);
    std::filesystem::create_directories(texts);

    const std::u16string_view two = u"0\n\na\n\nc\n5\ncode\nabc\n\n";
    bool ok = safe::WriteSafeFile(files / "plain_empty.vlt", u"", u"", false) == 0;
    ok = ok && safe::WriteSafeFile(files / "plain_entries.vlt", two, u"", false) == 0;
    ok = ok && safe::WriteSafeFile(files / "protected_empty.vlt", u"", u"pw", true) == 0;
    ok = ok && safe::WriteSafeFile(files / "protected_entries.vlt", two, u"pw", true) == 0;
    ok = ok && safe::WriteSafeFile(files / "code_entries.vlt", two, u"code", false) == 0;
    ok = ok && safe::WriteSafeFile(files / "protected_scripts.vlt",
                                   u"6\n\n\u00E4\u0416\u20AC\nx\r\n\n\n\n", u"\u00DF", true) == 0;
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
