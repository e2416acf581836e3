// SPDX-License-Identifier: GPL-3.0-or-later
#include "safe/files/BackupIndex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>

#include <sodium.h>

#include "safe/files/BackupEnvironment.h"
#include "safe/files/PosixFile.h"

namespace safe {
namespace {

// Keeps a text index of the backup copies, one tab-separated line each, and holds the helpers that
// work out a copy's digest, form and safe path. Records become lines through IndexLine and come
// back through ParseLine, which must agree on field order and escaping. Appending takes an
// exclusive lock, reading a shared one, and removal holds an exclusive one from the first deletion
// to the rewritten index. Lines that cannot be parsed are reported when reading and kept when
// rewriting.
constexpr std::string_view kIndexName = "index";
// Lines without a digest (older versions), and lines with one; an older reader skips the latter
// as foreign lines.
constexpr std::string_view kTag = "copy";
// The order is tag, name, form, time, path; a "copy2" line has the digest between time and path,
// hence one field more.
constexpr std::size_t kFieldCount = 5;
constexpr std::string_view kDigestTag = "copy2";
constexpr std::size_t kDigestFieldCount = 6;
// Two hex digits a byte: 32 bytes give 64 digits.
constexpr std::size_t kDigestDigits = 2 * crypto_generichash_BYTES;
// A line longer than a path can be is damage; an index larger than this is read only this far.
constexpr std::size_t kLongestLine = 8192;
// 64 MiB, which is 4096 full chunks of ReadAll.
constexpr std::size_t kLargestIndex = std::size_t{64} << 20;

// Holds an exclusive or shared lock of an open index until it goes.
class IndexLock final {
  public:
    // Waits until the lock is granted, and tries again when a signal interrupts the wait. On any
    // other error the descriptor becomes -1, which held() reports and which keeps the destructor
    // from unlocking.
    IndexLock(int descriptor, int how) : descriptor_(descriptor) {
        while (::flock(descriptor_, how) != 0) {
            if (errno != EINTR) {
                descriptor_ = -1;
                return;
            }
        }
    }
    // A copy would release the lock while the first object still counts on it.
    IndexLock(const IndexLock&) = delete;
    IndexLock& operator=(const IndexLock&) = delete;
    // Does not close the descriptor, which belongs to the PosixFile. Declare the lock after that
    // file, so that it goes first, while the descriptor is still open.
    ~IndexLock() {
        if (descriptor_ >= 0) {
            ::flock(descriptor_, LOCK_UN);
        }
    }
    [[nodiscard]] bool held() const { return descriptor_ >= 0; }

  private:
    int descriptor_;
};

// Keeps a path on one line and in one field by replacing tabs and line ends. The backslash is
// escaped as well; otherwise a path holding a real backslash followed by "t" would come back with
// a tab.
std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The exact reverse of Escaped. A backslash at the end or before an unknown letter fails, and out
// then holds only a part.
bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) {
            return false;
        }
        switch (text[i]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                return false;
        }
    }
    return true;
}

bool IsForm(std::string_view form) {
    if (form == "?") {
        return true;
    }
    return form.size() == 4 && std::all_of(form.begin(), form.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

// Compares against a pattern in which 0 stands for any digit and other characters for themselves.
// Ranges are not checked, so month 99 passes; the fixed width is what sorting by text needs.
bool IsIndexTime(std::string_view time) {
    // "yyyy-MM-dd HH:mm:ss"
    constexpr std::string_view kShape = "0000-00-00 00:00:00";
    if (time.size() != kShape.size()) {
        return false;
    }
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        const bool digit = time[i] >= '0' && time[i] <= '9';
        if (kShape[i] == '0' ? !digit : time[i] != kShape[i]) {
            return false;
        }
    }
    return true;
}

// Upper-case hex is refused, so that equal digests are also equal as text.
bool IsDigest(std::string_view digest) {
    return digest.size() == kDigestDigits && std::all_of(digest.begin(), digest.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        // Stops at seven fields, one more than a valid line can have: enough for ParseLine to see
        // a wrong count without splitting a long damaged line to its end.
        if (tab == std::string_view::npos || fields.size() > kDigestFieldCount) {
            return fields;
        }
        line.remove_prefix(tab + 1);
    }
}

// Reads a line into record; an empty result, or the reason the line is skipped.
std::string ParseLine(std::string_view line, BackupRecord& record) {
    if (line.size() > kLongestLine) {
        return "too long";
    }
    const std::vector<std::string_view> fields = Fields(line);
    const bool withDigest = fields.front() == kDigestTag;
    if (fields.front() != kTag && !withDigest) {
        return "not a line of this index";
    }
    // The count is settled before any field is read by number; the accesses below rely on it.
    if (fields.size() != (withDigest ? kDigestFieldCount : kFieldCount)) {
        return "damaged: wrong number of fields";
    }
    if (withDigest && !IsDigest(fields[4])) {
        return "damaged: unreadable digest";
    }
    if (!IsBackupFileName(fields[1])) {
        return "damaged: not the name of a backup copy";
    }
    if (!IsForm(fields[2])) {
        return "damaged: unknown form";
    }
    if (!IsIndexTime(fields[3])) {
        return "damaged: unreadable time";
    }
    // The path is the last field in both kinds of line. It must be absolute, as copies are matched
    // to their safe by this text.
    if (!Unescape(fields.back(), record.safePath) || record.safePath.empty() ||
        record.safePath.front() != '/') {
        return "damaged: unreadable path of the safe";
    }
    // Set only once every check has passed, so the name of a refused line is not filled in.
    record.name = fields[1];
    record.form = fields[2];
    record.time = fields[3];
    record.digest = withDigest ? std::string(fields[4]) : std::string();
    return {};
}

// O_NOFOLLOW makes the opening fail when the index is a symbolic link. The mode counts only when
// O_CREAT makes the file, and limits it to the owner.
PosixFile OpenIndex(const std::filesystem::path& folder, int flags) {
    return PosixFile(
        ::open(BackupIndexPath(folder).c_str(), flags | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
}

// The whole index from an open descriptor, at most kLargestIndex bytes.
bool ReadAll(PosixFile& file, std::string& text) {
    // Reads from the descriptor's current position, so callers use a freshly opened index.
    text.clear();
    std::array<char, 16 * 1024> chunk{};
    while (text.size() < kLargestIndex) {
        const long long got = file.ReadFully(chunk.data(), chunk.size());
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            break;
        }
        text.append(chunk.data(), static_cast<std::size_t>(got));
    }
    if (text.size() > kLargestIndex) {
        text.resize(kLargestIndex);
    }
    return true;
}

}  // namespace

std::filesystem::path BackupIndexPath(const std::filesystem::path& folder) {
    return folder / kIndexName;
}

std::string IndexLine(const BackupRecord& record) {
    // A digest that is not 64 lower-case hex digits is dropped and the line gets the plain tag,
    // rather than one that ParseLine would refuse.
    const bool withDigest = IsDigest(record.digest);
    std::string line(withDigest ? kDigestTag : kTag);
    line += '\t';
    // Name, form and time go in unescaped and must hold no tab or line feed; only the path is
    // escaped.
    line += record.name;
    line += '\t';
    line += record.form;
    line += '\t';
    line += record.time;
    line += '\t';
    if (withDigest) {
        line += record.digest;
        line += '\t';
    }
    line += Escaped(record.safePath);
    line += '\n';
    return line;
}

bool AppendBackupRecord(const std::filesystem::path& folder, const BackupRecord& record) {
    // Non-blocking, so that a FIFO planted as the index fails at once instead of hanging.
    PosixFile index = OpenIndex(folder, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK);
    if (!index.IsOpen()) {
        return false;
    }
    struct stat status {};
    if (::fstat(index.Descriptor(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    // An index made by hand or by an older umask is narrowed to the owner.
    if ((status.st_mode & 077) != 0) {
        ::fchmod(index.Descriptor(), S_IRUSR | S_IWUSR);
    }
    const std::string line = IndexLine(record);
    // The line is built beforehand, so the lock covers only the write. It keeps the append from
    // falling between the reading and the rewriting in RemoveBackupCopies.
    const IndexLock lock(index.Descriptor(), LOCK_EX);
    return lock.held() && index.WriteAll(line.data(), line.size());
}

IndexContents ParseBackupIndex(std::string_view text) {
    IndexContents contents;
    std::size_t number = 0;
    while (!text.empty()) {
        // Counts from 1 and includes empty lines, so a problem's number is the line an editor
        // shows; 0 stands for the index as a whole.
        ++number;
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            // A line without its line feed is a write that did not finish.
            contents.problems.push_back({number, "damaged: cut short"});
            break;
        }
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (line.empty()) {
            continue;
        }
        BackupRecord record;
        std::string reason = ParseLine(line, record);
        if (reason.empty()) {
            contents.records.push_back(std::move(record));
        } else {
            contents.problems.push_back({number, std::move(reason)});
        }
    }
    return contents;
}

IndexContents ReadBackupIndex(const std::filesystem::path& folder) {
    PosixFile index = OpenIndex(folder, O_RDONLY | O_NONBLOCK);
    if (!index.IsOpen()) {
        IndexContents none;
        // A missing index is no problem, just an empty result: the folder may have no copies yet.
        if (errno != ENOENT) {
            none.problems.push_back({0, "the index cannot be read"});
        }
        return none;
    }
    struct stat status {};
    std::string text;
    bool read = false;
    if (::fstat(index.Descriptor(), &status) == 0 && S_ISREG(status.st_mode)) {
        const IndexLock lock(index.Descriptor(), LOCK_SH);
        read = ReadAll(index, text);
    }
    if (!read) {
        IndexContents none;
        none.problems.push_back({0, "the index cannot be read"});
        return none;
    }
    return ParseBackupIndex(text);
}

std::size_t RemoveBackupCopies(const std::filesystem::path& folder,
                               const std::vector<std::string>& names) {
    // Created when missing, so that there is a file to lock even if no copy was ever indexed.
    PosixFile index = OpenIndex(folder, O_RDWR | O_CREAT | O_NONBLOCK);
    PosixFile listing(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat indexStatus {};
    if (!index.IsOpen() || !listing.IsOpen() || ::fstat(index.Descriptor(), &indexStatus) != 0 ||
        !S_ISREG(indexStatus.st_mode)) {
        return 0;
    }
    // Held until the function returns. An append made between reading and rewriting would
    // otherwise be overwritten.
    const IndexLock lock(index.Descriptor(), LOCK_EX);
    if (!lock.held()) {
        return 0;
    }
    std::vector<std::string> removed;
    // Files go before their lines. If the rewriting fails, lines without a file remain, which
    // ListBackupCopies leaves out; the other way round, copies would be left without a known safe.
    for (const std::string& name : names) {
        struct stat status {};
        // The name check confines deletion to backup copies, even when a caller passes something
        // else such as "index". A name given twice counts once, since the second look finds no
        // file.
        if (IsBackupFileName(name) &&
            ::fstatat(listing.Descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && ::unlinkat(listing.Descriptor(), name.c_str(), 0) == 0) {
            removed.push_back(name);
        }
    }
    std::string text;
    // Failing to read the index does not undo the deletions, so their number is still returned.
    if (removed.empty() || !ReadAll(index, text)) {
        return removed.size();
    }
    // The index keeps every line it does not know and the lines of the copies still there.
    std::string kept;
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        // Keeps the line feed, so that a kept line is copied byte for byte; only the parser gets
        // it without.
        const std::string_view line =
            rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
        rest.remove_prefix(line.size());
        BackupRecord record;
        const std::string_view bare = line.substr(0, line.find('\n'));
        // A line is dropped only when it parses and names a removed copy, which takes out repeated
        // lines of that copy too.
        if (!ParseLine(bare, record).empty() ||
            std::find(removed.begin(), removed.end(), record.name) == removed.end()) {
            kept += line;
        }
    }
    // Written over the old content from the start. Lines are only left out, so the new text is no
    // longer than the old and the rest can be cut off afterwards.
    if (::pwrite(index.Descriptor(), kept.data(), kept.size(), 0) ==
        static_cast<ssize_t>(kept.size())) {
        // A tail left by a failed truncation holds only whole lines already read above, which
        // the next reading skips as repeated or damaged.
        (void)!::ftruncate(index.Descriptor(), static_cast<off_t>(kept.size()));
    }
    return removed.size();
}

std::string DigestOfFile(const std::filesystem::path& file) {
    PosixFile source;
    if (!source.OpenForReading(file)) {
        return {};
    }
    crypto_generichash_state state;
    // No key is used, so equal bytes give equal digests in every run.
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES);
    std::array<unsigned char, 64 * 1024> chunk{};
    for (;;) {
        const long long got = source.ReadFully(chunk.data(), chunk.size());
        // A read error gives the empty text, not the digest of the part read so far.
        if (got < 0) {
            return {};
        }
        if (got == 0) {
            break;
        }
        crypto_generichash_update(&state, chunk.data(), static_cast<unsigned long long>(got));
    }
    std::array<unsigned char, crypto_generichash_BYTES> digest{};
    crypto_generichash_final(&state, digest.data(), digest.size());
    std::string hex(kDigestDigits, '0');
    constexpr std::string_view kDigits = "0123456789abcdef";
    for (std::size_t i = 0; i < digest.size(); ++i) {
        // The high half of the byte comes first: 0xAF gives 10 and 15, so "af".
        hex[2 * i] = kDigits[digest[i] >> 4U];
        hex[2 * i + 1] = kDigits[digest[i] & 0xFU];
    }
    return hex;
}

// A file that cannot be read, has fewer than four bytes, or starts with anything but capitals and
// digits gives "?". The result thus passes IsForm when the index line is read back.
std::string FormOfFile(const std::filesystem::path& file) {
    PosixFile source;
    std::array<char, 4> magic{};
    if (!source.OpenForReading(file) ||
        source.ReadFully(magic.data(), magic.size()) != static_cast<long long>(magic.size())) {
        return "?";
    }
    const std::string form(magic.data(), magic.size());
    return IsForm(form) ? form : "?";
}

// Gives the text by which copies are matched to a safe, so recording and lookup must both go
// through here.
std::string CanonicalSafePath(const std::filesystem::path& safe) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(safe, error);
    if (error) {
        return safe.lexically_normal().string();
    }
    // Resolves links in the part of the path that exists and only tidies the rest, so a safe that
    // is gone still gets a path. On an error the absolute path is tidied as text, with links left
    // as they are.
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
    return (error ? absolute.lexically_normal() : canonical).string();
}

}  // namespace safe
