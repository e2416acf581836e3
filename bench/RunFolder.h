// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace bench {

// A new folder under the temporary one, its name starting with prefix, removed when the run
// ends. The names are held where nothing destroys them before the removal at exit runs (a
// static path would already be gone then, and the folder, safes of hundreds of megabytes among
// them, would stay behind).
inline std::filesystem::path MakeRunFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + ".XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    static auto* const made = new std::vector<std::filesystem::path>;
    static const bool registered = std::atexit([] {
                                       for (const std::filesystem::path& folder : *made) {
                                           std::error_code error;
                                           std::filesystem::remove_all(folder, error);
                                       }
                                   }) == 0;
    static_cast<void>(registered);
    made->emplace_back(pattern);
    return pattern;
}

}  // namespace bench
