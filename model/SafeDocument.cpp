// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SafeDocument.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "model/SafeMerge.h"
#include "model/StoreFile.h"
#include "model/TextForm.h"
#include "safe/ciphers/StrongCrypto.h"
#include "safe/files/FileLock.h"
#include "safe/files/PosixFile.h"
#include "safe/files/SafeStream.h"
#include "safe/forms/SafeFileReader.h"
#include "safe/forms/StrongSafeFile.h"
#include "safe/memory/SecretPool.h"

namespace model {
namespace {

static_assert(sizeof(FileIdentity::digest) == crypto_generichash_BYTES);

constexpr std::size_t kDigestPiece = 64 * 1024;

// The identity of the regular file at path, its bytes digested as they are read; false when it
// cannot be read.
bool ReadIdentity(const std::filesystem::path& path, FileIdentity& identity) {
    safe::PosixFile file;
    struct stat status {};
    if (!safe::StartSodium() || !file.OpenForReading(path) ||
        ::fstat(file.Descriptor(), &status) != 0) {
        return false;
    }
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, identity.digest.size());
    std::vector<unsigned char> piece(kDigestPiece);
    long long got = 0;
    while ((got = file.ReadFully(piece.data(), piece.size())) > 0) {
        crypto_generichash_update(&state, piece.data(), static_cast<unsigned long long>(got));
    }
    crypto_generichash_final(&state, identity.digest.data(), identity.digest.size());
    if (got < 0) {
        return false;
    }
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    identity.size = status.st_size;
    identity.modifiedNanoseconds =
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    return true;
}

// The newest file in the backup folder that holds exactly the bytes of identity; empty when
// there is none. Files of the same size are digested newest first, so the copy just made at
// the opening is usually the only one read.
std::filesystem::path FindBackupCopy(const FileIdentity& identity,
                                     const std::filesystem::path& folder) {
    if (folder.empty()) {
        return {};
    }
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> candidates;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code entryError;
        if (it->is_symlink(entryError) || !it->is_regular_file(entryError) ||
            it->file_size(entryError) != static_cast<std::uintmax_t>(identity.size)) {
            continue;
        }
        const std::filesystem::file_time_type time = it->last_write_time(entryError);
        if (!entryError) {
            candidates.emplace_back(time, it->path());
        }
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [time, path] : candidates) {
        FileIdentity copy;
        if (ReadIdentity(path, copy) && copy.digest == identity.digest) {
            return path;
        }
    }
    return {};
}

// The work of reading a strong file, holding copies of all it needs, so that it may outlive an
// opening that was abandoned while it ran.
struct StrongRead {
    std::filesystem::path path;
    safe::Environment environment;
    safe::SecretText password;
    safe::SecretText text;
    safe::SecretReserve forEntries;  // the parse's memory, taken while the key is derived
    int result = safe::kStrongUnreadable;
    std::uint16_t version = 0;
};

// Runs work through the caller's runner, or in place; false when it was abandoned.
bool Run(const RunLong& runLong, const std::function<void()>& work) {
    if (runLong) {
        return runLong(work);
    }
    work();
    return true;
}

// The work of reading a "JWCC" file's body beside its login, holding all it needs.
struct BodyReading {
    std::filesystem::path path;
    safe::Environment environment;
    safe::SafeFileReader reader;
    EntryStore store;
    FileIdentity identity;
    bool identified = false;
    int result = -1;
};

// An empty store with the types of store.
EntryStore TypesOf(const EntryStore& store) {
    EntryStore copy;
    copy = store;
    copy.Clear();
    return copy;
}

}  // namespace

SafeResult SafeDocument::Open(const std::filesystem::path& path, const OpenOptions& options) {
    Reset();
    const std::optional<SafeForm> form = FormOfFile(path);
    if (!form) {
        return SafeResult::kUnreadable;
    }
    const std::filesystem::path canonical = CanonicalSafePath(path);
    const std::optional<SafeForm> recorded =
        options.record != nullptr ? options.record->Strongest(canonical) : std::nullopt;
    const bool weakerThanRecorded = recorded && IsWeakerForm(*form, *recorded);
    if (weakerThanRecorded && !options.acceptWeakerForm) {
        return SafeResult::kWeakerThanBefore;
    }
    FileIdentity identity;
    // A protected legacy file asks for its password first; its identity is taken beside.
    const bool loginFirst = *form == SafeForm::kJwcc;
    if (!loginFirst && !ReadIdentity(path, identity)) {
        return SafeResult::kUnreadable;
    }
    const SafeResult result = loginFirst                   ? OpenProtected(path, options, identity)
                              : *form == SafeForm::kStrong ? OpenStrong(path, options)
                                                           : OpenLegacy(path, *form, options);
    if (result != SafeResult::kOpened) {
        const std::uint16_t newer = newerVersion_;
        Reset();
        newerVersion_ = result == SafeResult::kNewerVersion ? newer : 0;
        return result;
    }
    path_ = path;
    readForm_ = form;
    legacy_ = IsWeakForm(*form);
    identity_ = identity;
    acceptedWeaker_ = weakerThanRecorded;
    backupCopy_ = FindBackupCopy(identity, environment_.BackupFolder());
    if (options.record != nullptr) {
        options.record->Raise(canonical, *form);
    }
    return SafeResult::kOpened;
}

SafeResult SafeDocument::OpenStrong(const std::filesystem::path& path, const OpenOptions& options) {
    // A newer program's file is told before a password is asked for it; like every opening, it
    // leaves its copy.
    const std::uint16_t version = safe::StrongSafeFileVersion(path);
    if (version > safe::kStrongVersion) {
        static_cast<void>(safe::SafeStream::MakeBackupCopy(path, environment_));
        newerVersion_ = version;
        return SafeResult::kNewerVersion;
    }
    SecretRequest request{path, SafeForm::kStrong, false};
    for (;;) {
        auto read = std::make_shared<StrongRead>();
        read->path = path;
        read->environment = environment_;
        if (!options.askSecret || !options.askSecret(request, read->password)) {
            return request.afterWrong ? SafeResult::kWrongPassword : SafeResult::kCancelled;
        }
        const bool done = Run(options.runLong, [read] {
            const auto takeAhead = [&read](std::uint64_t textBytes) {
                ReserveToParse(read->forEntries, textBytes);
            };
            read->result = safe::ReadStrongSafeFile(read->path, read->password.view(), read->text,
                                                    takeAhead, read->environment, &read->version);
        });
        if (!done) {
            return SafeResult::kCancelled;
        }
        switch (read->result) {
            case safe::kStrongOk:
                // The text passed its tag, so a text that does not parse was written with other
                // types than these: damage like any other.
                if (ParseStrongText(store_, read->text.view(), read->version) != 0) {
                    return SafeResult::kDamaged;
                }
                password_ = std::move(read->password);
                return SafeResult::kOpened;
            case safe::kStrongWrongPassword:
                request.afterWrong = true;
                break;
            case safe::kStrongDamagedBody:
                return SafeResult::kDamaged;
            case safe::kStrongNewerVersion:
                newerVersion_ = read->version;
                return SafeResult::kNewerVersion;
            default:
                return SafeResult::kUnreadable;
        }
    }
}

SafeResult SafeDocument::OpenLegacy(const std::filesystem::path& path, SafeForm form,
                                    const OpenOptions& options) {
    safe::SecretText stored;
    // The file has a safe's magic and could be read, so a failure here is damage.
    if (LoadStore(store_, path, stored, environment_) != 0) {
        return SafeResult::kDamaged;
    }
    if (stored.empty()) {
        return SafeResult::kOpened;
    }
    SecretRequest request{path, form, false};
    for (;;) {
        safe::SecretText typed;
        if (!options.askSecret || !options.askSecret(request, typed)) {
            return request.afterWrong ? SafeResult::kWrongPassword : SafeResult::kCancelled;
        }
        if (typed == stored) {
            password_ = std::move(stored);
            return SafeResult::kOpened;
        }
        request.afterWrong = true;
    }
}

SafeResult SafeDocument::OpenProtected(const std::filesystem::path& path,
                                       const OpenOptions& options, FileIdentity& identity) {
    auto body = std::make_shared<BodyReading>();
    body->path = path;
    body->environment = environment_;
    body->store = TypesOf(store_);
    safe::SecretText stored;
    if (body->reader.Open(path, stored, safe::SafeStream::Backup::kMadeBeside) != 0) {
        // Every opening leaves its copy, also of a file whose header is damaged.
        static_cast<void>(safe::SafeStream::MakeBackupCopy(path, environment_));
        return SafeResult::kDamaged;
    }
    const auto readBody = [body] {
        if (body->environment.beforeBodyReading) {
            body->environment.beforeBodyReading();
        }
        // Nothing may leave the worker: running out of memory counts as a failed reading.
        try {
            body->identified = ReadIdentity(body->path, body->identity);
            if (body->identified) {
                body->result =
                    ReadStoreBody(body->store, body->reader, body->path, body->environment);
            }
        } catch (const std::bad_alloc&) {
            body->result = -1;
        }
    };
    // Joined on every return: the body is read whole before any answer is acted on.
    std::jthread worker;
    try {
        worker = std::jthread(readBody);
    } catch (const std::system_error&) {
        readBody();
    }
    SecretRequest request{path, SafeForm::kJwcc, false};
    for (;;) {
        safe::SecretText typed;
        const bool given = options.askSecret && options.askSecret(request, typed);
        if (worker.joinable()) {
            worker.join();
        }
        // Damage wins over any answer; a header whose checksum fails is never compared.
        if (!body->identified) {
            return SafeResult::kUnreadable;
        }
        if (body->result != 0) {
            return SafeResult::kDamaged;
        }
        if (!given) {
            return request.afterWrong ? SafeResult::kWrongPassword : SafeResult::kCancelled;
        }
        if (typed == stored) {
            store_ = std::move(body->store);
            password_ = std::move(stored);
            identity = body->identity;
            return SafeResult::kOpened;
        }
        request.afterWrong = true;
    }
}

SafeResult SafeDocument::Save(const SaveOptions& options) {
    lastMerge_ = {};
    if (path_.empty()) {
        return SafeResult::kCannotWrite;
    }
    SafeResult result = SafeResult::kCannotWrite;
    const bool done =
        Run(options.runLong, [this, &options, &result] { result = SaveLocked(options); });
    return done ? result : SafeResult::kCannotWrite;
}

SafeResult SafeDocument::SaveLocked(const SaveOptions& options) {
    safe::FileLock lock;
    switch (lock.Lock(CanonicalSafePath(path_), options.lockWait)) {
        case safe::LockResult::kLocked:
            break;
        case safe::LockResult::kForeign:
            return SafeResult::kLockForeign;
        case safe::LockResult::kGaveUp:
            return SafeResult::kLockBusy;
        case safe::LockResult::kCannotMake:
            return SafeResult::kCannotWrite;
    }
    if (identity_) {
        FileIdentity now;
        if (!ReadIdentity(path_, now)) {
            std::error_code error;
            // A file that is gone loses nothing when it is written again; one that cannot be
            // read may hold changes, so only an overwrite replaces it.
            if (std::filesystem::symlink_status(path_, error).type() !=
                    std::filesystem::file_type::not_found &&
                options.onChange != ChangePolicy::kOverwrite) {
                return SafeResult::kChangedOnDisk;
            }
        } else if (!(now == *identity_)) {
            if (!MayTakeFormOnDisk(options)) {
                return SafeResult::kWeakerThanBefore;
            }
            const SafeResult merged = MergeWithDisk(options.onChange);
            if (merged != SafeResult::kSaved) {
                return merged;
            }
        }
    }
    const SafeForm form = FormToSave();
    // Every entry has its identity before the first save that could carry it.
    store_.GiveIdentities();
    SafeDetails saved;
    try {
        saved = store_.DetailsToSave(options.rules);
    } catch (const std::bad_alloc&) {
        return SafeResult::kCannotWrite;
    }
    const int written = form == SafeForm::kStrong
                            ? SaveStrongStore(store_, path_, password_.view(), saved, environment_)
                            : SaveStore(store_, path_, password_, environment_);
    if (written != 0) {
        return SafeResult::kCannotWrite;
    }
    store_.safeDetails() = std::move(saved);
    FileIdentity now;
    identity_.reset();
    if (ReadIdentity(path_, now)) {
        identity_ = now;
    }
    // The copy made at opening holds older bytes now; the next merge finds no base in it.
    backupCopy_.clear();
    readForm_ = form;
    if (options.record != nullptr) {
        const std::filesystem::path canonical = CanonicalSafePath(path_);
        // What the user saves is what the record follows, down to a weaker form, unless the
        // file was a weaker one that the user only agreed to open.
        if (moved_ || !acceptedWeaker_) {
            options.record->Set(canonical, form);
        } else {
            options.record->Raise(canonical, form);
        }
    }
    moved_ = false;
    return SafeResult::kSaved;
}

bool SafeDocument::ReadEntries(const std::filesystem::path& path, EntryStore& into) const {
    const std::optional<SafeForm> form = FormOfFile(path);
    if (!form) {
        return false;
    }
    if (*form == SafeForm::kStrong) {
        return !password_.empty() &&
               LoadStrongStore(into, path, password_.view(), environment_) == safe::kStrongOk;
    }
    safe::SecretText stored;
    // A file protected by another password is not ours to read.
    return LoadStore(into, path, stored, environment_) == 0 &&
           (stored.empty() || stored == password_);
}

bool SafeDocument::MayTakeFormOnDisk(const SaveOptions& options) const {
    if (options.acceptWeakerForm) {
        return true;
    }
    const std::optional<SafeForm> found = FormOfFile(path_);
    if (!found) {
        // Not a safe file at all: the merge cannot read it and writes nothing.
        return true;
    }
    const std::optional<SafeForm> recorded =
        options.record != nullptr ? options.record->Strongest(CanonicalSafePath(path_))
                                  : std::nullopt;
    return !IsWeakerForm(*found, FormToSave()) && !(recorded && IsWeakerForm(*found, *recorded));
}

SafeResult SafeDocument::MergeWithDisk(ChangePolicy policy) {
    switch (policy) {
        case ChangePolicy::kOverwrite:
            return SafeResult::kSaved;
        case ChangePolicy::kRefuse:
            return SafeResult::kChangedOnDisk;
        case ChangePolicy::kMergeUnlessConflict:
        case ChangePolicy::kMerge:
            break;
    }
    // The base first: reading the file now makes a backup copy, which may take the name of the
    // copy made at opening.
    std::optional<EntryStore> base;
    FileIdentity copy;
    if (!backupCopy_.empty() && ReadIdentity(backupCopy_, copy) &&
        copy.digest == identity_->digest) {
        base = TypesOf(store_);
        if (!ReadEntries(backupCopy_, *base)) {
            base.reset();
        }
    }
    EntryStore theirs = TypesOf(store_);
    if (!ReadEntries(path_, theirs)) {
        return SafeResult::kChangedOnDisk;
    }
    MergedEntries merged = base ? MergeEntries(base->entries(), store_.entries(), theirs.entries())
                                : MergeEntriesTwoWay(store_.entries(), theirs.entries());
    if (merged.conflictPairs > 0 && policy == ChangePolicy::kMergeUnlessConflict) {
        return SafeResult::kChangedOnDisk;
    }
    store_.Clear();
    store_.Reserve(merged.entries.size());
    for (Entry& entry : merged.entries) {
        store_.Append(std::move(entry));
    }
    try {
        TakeInSafeDetails(store_.safeDetails(), theirs.safeDetails());
    } catch (const std::bad_alloc&) {
        return SafeResult::kCannotWrite;
    }
    lastMerge_ = MergeSummary{true, merged.conflictPairs};
    return SafeResult::kSaved;
}

std::filesystem::path SafeDocument::LockPath() const {
    return path_.empty() ? std::filesystem::path()
                         : safe::FileLock::LockPathOf(CanonicalSafePath(path_));
}

void SafeDocument::SetPath(const std::filesystem::path& path) {
    path_ = path;
    identity_.reset();
    acceptedWeaker_ = false;
    backupCopy_.clear();
}

void SafeDocument::SetPassword(safe::SecretText password) {
    password_ = std::move(password);
}

SafeForm SafeDocument::FormToSave() const noexcept {
    if (!legacy_ && !password_.empty()) {
        return SafeForm::kStrong;
    }
    if (!password_.empty()) {
        return SafeForm::kJwcc;
    }
    for (const Entry& entry : store_.entries()) {
        if (!entry.code().empty()) {
            return SafeForm::kJwnc;
        }
    }
    return SafeForm::kJwnn;
}

void SafeDocument::MoveToLegacyForm(bool legacy) noexcept {
    legacy_ = legacy;
    moved_ = true;
}

void SafeDocument::Reset() noexcept {
    store_.Clear();
    store_.safeDetails() = {};
    newerVersion_ = 0;
    path_.clear();
    password_.clear();
    readForm_.reset();
    legacy_ = false;
    moved_ = false;
    acceptedWeaker_ = false;
    backupCopy_.clear();
    identity_.reset();
    lastMerge_ = {};
}

}  // namespace model
