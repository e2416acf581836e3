// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

namespace fuzzing {
namespace {

void RemoveFolder() {
    std::error_code error;
    std::filesystem::remove_all(FuzzFolder(), error);
}

// mkdtemp puts the unique name in place of the six X's inside pattern itself, so pattern must be a
// writable string and holds the finished path afterwards. The new folder is open to its owner
// only.
std::filesystem::path MakeFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "varnholt-fuzz.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    return pattern;
}

}  // namespace

const std::filesystem::path& FuzzFolder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path made = MakeFolder();
        std::atexit(&RemoveFolder);
        return made;
    }();
    return folder;
}

const safe::Environment& FuzzEnvironment() {
    static const safe::Environment environment = [] {
        safe::Environment made;
        made.durable = false;
        return made;
    }();
    return environment;
}

// Each call overwrites the same file, so a path from an earlier call then leads to the newer
// input. Truncating keeps the tail of a longer earlier input out.
std::filesystem::path WriteInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path path = FuzzFolder() / "input.vlt";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes the buffer, so a failed write shows in the check below.
    out.close();
    if (!out) {
        std::abort();
    }
    return path;
}

}  // namespace fuzzing
