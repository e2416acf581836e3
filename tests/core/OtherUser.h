// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <filesystem>

namespace testing_support {

// While alive, the process acts as an unprivileged user, so that permission bits bind it even
// when the tests run as root: as root it hands the folder (and all in it) to "nobody" and takes
// that user's ids; otherwise it changes nothing.
class OtherUser final {
  public:
    explicit OtherUser(const std::filesystem::path& folder);
    OtherUser(const OtherUser&) = delete;
    OtherUser& operator=(const OtherUser&) = delete;
    ~OtherUser();

    // False when the ids could not be taken; permission bits then do not bind the process.
    [[nodiscard]] bool Active() const { return active_; }

  private:
    bool switched_ = false;
    bool active_ = false;
};

}  // namespace testing_support
