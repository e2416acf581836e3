// SPDX-License-Identifier: GPL-3.0-or-later
#include "safe/files/ConflictCopies.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

namespace safe {
namespace {

// Recognises conflict copies by file name alone, without reading any content. FindConflictCopies
// lists the safe's folder and passes each entry to ConflictEngine, which strips the safe's stem
// and extension from the name and tries what is left in the middle against one checker per engine.
// The checkers eat matched parts off the front of a string view and test the rest. Stamps are
// checked for digits and separators, not for calendar ranges, so month 99 passes.
bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "YYYYMMDD-HHMMSS"
bool IsCompactStamp(std::string_view text) {
    // The length test comes first because the index and the substr calls after it rely on it: 8
    // digits, a hyphen and 6 digits make 15. AllDigits is true for empty text, so the fixed length
    // also rules out missing digits.
    return text.size() == 15 && AllDigits(text.substr(0, 8)) && text[8] == '-' &&
           AllDigits(text.substr(9));
}

// "YYYY-MM-DD"
bool IsDate(std::string_view text) {
    return text.size() == 10 && AllDigits(text.substr(0, 4)) && text[4] == '-' &&
           AllDigits(text.substr(5, 2)) && text[7] == '-' && AllDigits(text.substr(8));
}

// A device's short id as Syncthing writes it: seven letters of its base-32 alphabet.
bool IsShortDeviceId(std::string_view text) {
    return text.size() == 7 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= '2' && c <= '7');
           });
}

// Cuts the prefix off the caller's view on a match and leaves the view untouched otherwise, so
// another form can still be tried. A text shorter than the prefix simply fails to match.
bool Consume(std::string_view& text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix) {
        return false;
    }
    text.remove_prefix(prefix.size());
    return true;
}

// The part of a conflict name between the safe's stem and its extension, after Syncthing's
// ".sync-conflict-": a stamp, then the device that made the change (older versions name none).
bool IsSyncthingMiddle(std::string_view middle) {
    // The sizes here count what remains after the prefix. ".sync-conflict-20240102-101112-ABCDEFG"
    // leaves 23 characters: the stamp's 15, then "-ABCDEFG".
    if (!Consume(middle, ".sync-conflict-") || middle.size() < 15 ||
        !IsCompactStamp(middle.substr(0, 15))) {
        return false;
    }
    middle.remove_prefix(15);
    return middle.empty() || (Consume(middle, "-") && IsShortDeviceId(middle));
}

// Nextcloud and ownCloud: " (conflicted copy YYYY-MM-DD HHMMSS)", some versions with the user's
// name before the date; older ownCloud "_conflict-YYYYMMDD-HHMMSS".
bool IsNextcloudMiddle(std::string_view middle) {
    std::string_view old = middle;
    if (Consume(old, "_conflict-")) {
        return IsCompactStamp(old);
    }
    // The 17 is a date, a space and six digits (10 + 1 + 6), the 1 the closing parenthesis.
    // Without this minimum the subtraction below would wrap around.
    if (!Consume(middle, " (conflicted copy ") || middle.size() < 1 + 17 || middle.back() != ')') {
        return false;
    }
    middle.remove_suffix(1);
    const std::string_view stamp = middle.substr(middle.size() - 17);
    if (!IsDate(stamp.substr(0, 10)) || stamp[10] != ' ' || !AllDigits(stamp.substr(11))) {
        return false;
    }
    // From "Ann 2024-01-02 101112" this keeps "Ann ", with its space; a space alone is refused
    // below.
    const std::string_view who = middle.substr(0, middle.size() - 17);
    return who.empty() || (who.size() > 1 && who.back() == ' ' &&
                           who.find_first_of("()/") == std::string_view::npos);
}

// Dropbox: " (WHO conflicted copy YYYY-MM-DD)", where WHO names the person or device ("Ann's",
// "Ann's laptop's"), and " (n)" before the closing parenthesis when that name was taken too.
bool IsDropboxMiddle(std::string_view middle) {
    constexpr std::string_view kMark = " conflicted copy ";
    if (!Consume(middle, " (") || middle.empty() || middle.back() != ')') {
        return false;
    }
    middle.remove_suffix(1);
    // The mark begins with a space, so Nextcloud's " (conflicted copy ..." does not match here;
    // position 0 would mean an empty WHO.
    const std::size_t mark = middle.find(kMark);
    if (mark == std::string_view::npos || mark == 0) {
        return false;
    }
    const std::string_view who = middle.substr(0, mark);
    if (who.find_first_of("()/") != std::string_view::npos || who.front() == ' ') {
        return false;
    }
    std::string_view rest = middle.substr(mark + kMark.size());
    if (rest.size() < 10 || !IsDate(rest.substr(0, 10))) {
        return false;
    }
    rest.remove_prefix(10);
    if (rest.empty()) {
        return true;
    }
    // For " (2)" the rest is now "2)": at least one digit and the parenthesis, and at most six
    // digits.
    return Consume(rest, " (") && rest.size() >= 2 && rest.back() == ')' &&
           AllDigits(rest.substr(0, rest.size() - 1)) && rest.size() - 1 <= 6;
}

}  // namespace

std::optional<SyncEngine> ConflictEngine(std::string_view name, std::string_view safeName) {
    const std::size_t dot = safeName.rfind('.');
    // Only the last dot splits: "my.old.vlt" gives "my.old" and ".vlt". A name without a dot, or
    // with its only dot in front, is all stem with an empty extension.
    const std::size_t stemEnd = dot == std::string_view::npos || dot == 0 ? safeName.size() : dot;
    const std::string_view stem = safeName.substr(0, stemEnd);
    const std::string_view extension = safeName.substr(stemEnd);
    // A copy's name must be longer than the safe's, which excludes the safe itself and keeps stem
    // and extension from overlapping in it, so the middle's length below cannot wrap.
    if (stem.empty() || name.size() <= safeName.size() || name.substr(0, stem.size()) != stem ||
        name.substr(name.size() - extension.size()) != extension) {
        return std::nullopt;
    }
    const std::string_view middle =
        name.substr(stem.size(), name.size() - stem.size() - extension.size());
    if (IsSyncthingMiddle(middle)) {
        return SyncEngine::kSyncthing;
    }
    if (IsNextcloudMiddle(middle)) {
        return SyncEngine::kNextcloud;
    }
    if (IsDropboxMiddle(middle)) {
        return SyncEngine::kDropbox;
    }
    return std::nullopt;
}

std::vector<ConflictCopy> FindConflictCopies(const std::filesystem::path& safe) {
    std::vector<ConflictCopy> copies;
    const std::string safeName = safe.filename().string();
    std::filesystem::path folder = safe.parent_path();
    // A bare file name has no parent path, and opendir fails on an empty one.
    if (folder.empty()) {
        folder = ".";
    }
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr) {
        return copies;
    }
    while (const dirent* item = ::readdir(directory)) {
        const std::optional<SyncEngine> engine = ConflictEngine(item->d_name, safeName);
        struct stat status {};
        // The name is tested first, so only matching entries cost a stat. A symbolic link is
        // judged as a link and dropped, as is an entry that vanished since it was listed.
        if (engine &&
            ::fstatat(::dirfd(directory), item->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode)) {
            copies.push_back({folder / item->d_name, *engine});
        }
    }
    ::closedir(directory);
    // readdir promises no order; all paths share one folder, so sorting by path sorts by name.
    std::sort(copies.begin(), copies.end(),
              [](const ConflictCopy& a, const ConflictCopy& b) { return a.path < b.path; });
    return copies;
}

}  // namespace safe
