// SPDX-License-Identifier: GPL-3.0-or-later
#include "OtherUser.h"

#include <unistd.h>

#include <system_error>

namespace testing_support {
namespace {

// The traditional id of "nobody".
constexpr uid_t kNobody = 65534;

void HandOver(const std::filesystem::path& folder) {
    (void)!::lchown(folder.c_str(), kNobody, kNobody);
    std::error_code error;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder, error)) {
        (void)!::lchown(item.path().c_str(), kNobody, kNobody);
    }
}

}  // namespace

OtherUser::OtherUser(const std::filesystem::path& folder) {
    if (::geteuid() != 0) {
        active_ = true;
        return;
    }
    HandOver(folder);
    // The group first: once the user id is gone, the group can no longer be changed.
    if (::setegid(kNobody) != 0) {
        return;
    }
    if (::seteuid(kNobody) != 0) {
        (void)!::setegid(0);
        return;
    }
    switched_ = true;
    active_ = true;
}

OtherUser::~OtherUser() {
    if (switched_) {
        (void)!::seteuid(0);
        (void)!::setegid(0);
    }
}

}  // namespace testing_support
