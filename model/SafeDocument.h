// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "model/EntryStore.h"
#include "model/SafeForm.h"
#include "model/StoreRules.h"
#include "safe/files/FileLock.h"
#include "safe/files/PosixFile.h"
#include "safe/forms/Environment.h"
#include "safe/memory/Secret.h"

namespace model {

// What opening or saving a safe came to.
enum class SafeResult {
    kOpened,            // the entries are those of the file
    kSaved,             // the file holds the entries (merged with a change found on disk, if any)
    kCancelled,         // no password was given; nothing opened
    kWrongPassword,     // the password given last does not open the file
    kUnreadable,        // no such file, no permission, not a safe file, or its header is damaged
    kDamaged,           // the header is intact but the content is damaged
    kWeakerThanBefore,  // the file is in a weaker form than recorded for its path (or, on a save,
                        // than the safe being saved); nothing opened, merged or written
    kChangedOnDisk,     // the file changed since it was read and was not merged; nothing written
    kCannotWrite,       // the file (or its lock) could not be written; the file is unchanged
    kLockForeign,       // the lock file is not a regular file of the user's own with mode 0600;
                        // unchanged
    kLockBusy,  // another writer held the lock for the whole wait (or it was cancelled); unchanged
    kNewerVersion,  // a newer program wrote the file in a version of its form unknown here
};

// The file a safe was read from, as it was then: a save compares the file on disk with it.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = -1;
    std::int64_t modifiedNanoseconds = 0;   // since the epoch
    std::array<std::uint8_t, 32> digest{};  // BLAKE2b-256 of the bytes

    // Every field equal.
    bool operator==(const FileIdentity&) const = default;
};

// What a password prompt is about.
struct SecretRequest {
    std::filesystem::path path;
    SafeForm form = SafeForm::kStrong;
    bool afterWrong = false;  // the password given before did not open the file
};

// Asks for the password of a safe into secret; false when the user gives none. Called with no
// lock held; asked again after a wrong password until it returns false.
using AskSecret = std::function<bool(const SecretRequest& request, safe::SecretText& secret)>;

// Runs a long piece of work (the strong form's key derivation), for instance on a worker while a
// busy state shows. True once the work ran to its end; false when the user abandoned it, in which
// case the work, which owns copies of all it needs, ends on its own (a runner that can abandon
// it runs its own copy of the function).
using RunLong = std::function<bool(const std::function<void()>& work)>;

// How a document is opened.
struct OpenOptions {
    AskSecret askSecret;            // empty: no password can be given
    FormRecord* record = nullptr;   // the record of forms; nullptr: none kept
    bool acceptWeakerForm = false;  // open a file weaker than recorded (after the user agreed)
    RunLong runLong;                // empty: the work runs in place
};

// What a save does when the file on disk changed since it was read.
enum class ChangePolicy {
    kRefuse,               // write nothing: kChangedOnDisk
    kMergeUnlessConflict,  // merge, unless both sides changed the same entries: kChangedOnDisk
    kMerge,                // merge; where both changed the same entries, keep ours then theirs
    kOverwrite,            // write ours over theirs
};

// How a document is saved.
struct SaveOptions {
    ChangePolicy onChange = ChangePolicy::kRefuse;
    FormRecord* record = nullptr;  // the record of forms; nullptr: none kept
    RunLong runLong;  // empty: in place; must run the work to its end (a save cannot be abandoned)
    safe::LockWait lockWait;  // how long the lock is waited for while another writer holds it
    StoreRules rules;         // the clock and how long records of removed entries are kept
    // Merge with, or write over, a file put in the safe's place in a weaker form than the safe
    // or than recorded (after the user agreed).
    bool acceptWeakerForm = false;
};

// What the last save merged.
struct MergeSummary {
    bool merged = false;            // the file had changed and the save merged with it
    std::size_t conflictPairs = 0;  // places where both sides changed the same entries
};

// One open safe: its file, the form it was read in, its password and entries, the entries as
// last read or written (the base of a merge), the backup copy made when it was opened and the
// file's identity then, and the environment that every opening and save of it reads and writes
// in. The program and the tool both open and save safes only
// through it.
class SafeDocument final {
  public:
    // A new safe with no file, no password and no entries, in the default environment (no backup
    // copies, synced saves, the moderate key cost); it saves in the strong form once it has a
    // password.
    SafeDocument() = default;
    // The same in the environment given.
    explicit SafeDocument(safe::Environment environment) : environment_(std::move(environment)) {}
    SafeDocument(const SafeDocument&) = delete;
    SafeDocument& operator=(const SafeDocument&) = delete;

    // Reads the safe at path into the entries, asking for a password where the file has one.
    // The entry types must be built first; they stay. On anything but kOpened the document is a
    // new one again (no file, no entries).
    [[nodiscard]] SafeResult Open(const std::filesystem::path& path, const OpenOptions& options);
    // Writes the entries to the file: under an exclusive lock beside it, after comparing the file
    // with what was read (a change is handled by the policy), all at once. kSaved, or
    // kChangedOnDisk / kCannotWrite / kLockForeign / kLockBusy with the file unchanged; a changed
    // file in a weaker form than this save's or than recorded gives kWeakerThanBefore, nothing
    // merged or written, unless the options accept it. The record then holds the form written,
    // also a weaker one; after opening a file weaker than recorded only a deliberate move
    // lowers it.
    [[nodiscard]] SafeResult Save(const SaveOptions& options);

    // Makes the document a new safe again: no file, no password, no entries (the types and the
    // environment stay).
    void Close() noexcept { Reset(); }

    // The environment of the openings and saves from now on: backup copies, clock, retention,
    // key cost, syncs and the probes of tests. The program and the tool set theirs from their
    // settings.
    void SetEnvironment(safe::Environment environment) { environment_ = std::move(environment); }
    // The environment of the openings and saves.
    [[nodiscard]] const safe::Environment& environment() const noexcept { return environment_; }

    // The entries and their types.
    [[nodiscard]] EntryStore& store() noexcept { return store_; }
    // The entries and their types.
    [[nodiscard]] const EntryStore& store() const noexcept { return store_; }
    // The lock file a save takes beside the safe file; empty for a new safe.
    [[nodiscard]] std::filesystem::path LockPath() const;
    // The safe file; empty for a new safe.
    [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }
    // Names another file to save to ("Save as"); what was read from the old one is forgotten,
    // so the first save replaces whatever the new path holds.
    void SetPath(const std::filesystem::path& path);
    // The password; empty: none.
    [[nodiscard]] const safe::SecretText& password() const noexcept { return password_; }
    // Sets the password (empty: none).
    void SetPassword(safe::SecretText password);

    // The form the file was read in; nullopt for a new safe.
    [[nodiscard]] std::optional<SafeForm> readForm() const noexcept { return readForm_; }
    // The form the next save writes: the strong form when there is a password, unless the safe
    // keeps a legacy form (read as "JWCC" or "JWNC", or moved there), which then chooses among
    // "JWCC", "JWNC" and "JWNN" by the password and the entries' codes.
    [[nodiscard]] SafeForm FormToSave() const noexcept;
    // True when the next save writes a legacy enciphered form.
    [[nodiscard]] bool IsWeak() const noexcept { return IsWeakForm(FormToSave()); }
    // True when the safe keeps the legacy forms.
    [[nodiscard]] bool KeepsLegacyForm() const noexcept { return legacy_; }
    // A deliberate move to the legacy forms (true) or to the strong form (false); the next save
    // records its form even when weaker than before.
    void MoveToLegacyForm(bool legacy) noexcept;

    // The backup copy made when the file was opened; empty when none was made.
    [[nodiscard]] const std::filesystem::path& backupCopy() const noexcept { return backupCopy_; }
    // The file as it was read or last saved; nullopt for a new safe or after SetPath.
    [[nodiscard]] const std::optional<FileIdentity>& identity() const noexcept { return identity_; }
    // What the last save merged.
    [[nodiscard]] const MergeSummary& lastMerge() const noexcept { return lastMerge_; }
    // The version of its form that the file of the last kNewerVersion gave; 0 otherwise.
    [[nodiscard]] std::uint16_t newerVersion() const noexcept { return newerVersion_; }

  private:
    [[nodiscard]] SafeResult OpenStrong(const std::filesystem::path& path, safe::PosixFile file,
                                        const OpenOptions& options);
    [[nodiscard]] SafeResult OpenLegacy(const std::filesystem::path& path, safe::PosixFile file,
                                        SafeForm form, const OpenOptions& options);
    [[nodiscard]] SafeResult OpenProtected(const std::filesystem::path& path, safe::PosixFile file,
                                           const OpenOptions& options, FileIdentity& identity);
    [[nodiscard]] SafeResult SaveLocked(const SaveOptions& options);
    // Reads the entries of the file at path with this document's password; false when it cannot.
    [[nodiscard]] bool ReadEntries(const std::filesystem::path& path, EntryStore& into) const;
    // True when the changed file on disk may be merged with or replaced: it is not in a weaker
    // form than the one this save writes or than recorded for its path, or the user agreed.
    [[nodiscard]] bool MayTakeFormOnDisk(const SaveOptions& options) const;
    // Takes the change found on disk into the entries as the policy says: kSaved to go on writing.
    [[nodiscard]] SafeResult MergeWithDisk(ChangePolicy policy);
    // Keeps the entries as they are now as the base of the next merge.
    void KeepBase() noexcept;
    // The entries of the base, in the types of the store; nullopt when none is kept.
    [[nodiscard]] std::optional<EntryStore> BaseEntries() const;
    void Reset() noexcept;

    safe::Environment environment_;
    EntryStore store_;
    std::filesystem::path path_;
    safe::SecretText password_;
    std::optional<SafeForm> readForm_;
    bool legacy_ = false;
    bool moved_ = false;
    bool acceptedWeaker_ = false;  // opened although weaker than recorded
    std::filesystem::path backupCopy_;
    // The entries as the file held them when last read or written, with their details, in the
    // strong form's plain text: compact and in the secrets' pool. Empty: no base.
    safe::SecretText base_;
    std::optional<FileIdentity> identity_;
    MergeSummary lastMerge_;
    std::uint16_t newerVersion_ = 0;
};

}  // namespace model
