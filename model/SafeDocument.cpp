// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SafeDocument.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <string_view>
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

// The identity of the open regular file: its status, and its bytes digested by position so that
// a reader of the same descriptor goes on where it was; false when it cannot be read. Taken from
// the descriptor the content is read from, never from the path again, so that a file renamed
// over the path meanwhile cannot lend its identity to the bytes read.
bool IdentityOf(const safe::PosixFile& file, FileIdentity& identity) {
    struct stat status {};
    if (!safe::StartSodium() || !file.IsOpen() || ::fstat(file.Descriptor(), &status) != 0) {
        return false;
    }
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, identity.digest.size());
    std::vector<unsigned char> piece(kDigestPiece);
    long long position = 0;
    long long got = 0;
    while ((got = file.ReadFullyAt(piece.data(), piece.size(), position)) > 0) {
        crypto_generichash_update(&state, piece.data(), static_cast<unsigned long long>(got));
        position += got;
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

// The identity of the regular file at path; false when it cannot be read.
bool ReadIdentity(const std::filesystem::path& path, FileIdentity& identity) {
    safe::PosixFile file;
    return file.OpenForReading(path) && IdentityOf(file, identity);
}

// The form that the open file's magic names; nullopt for none.
std::optional<SafeForm> FormOfOpenFile(const safe::PosixFile& file) {
    std::array<char, 4> magic{};
    if (file.ReadFullyAt(magic.data(), magic.size(), 0) != static_cast<long long>(magic.size())) {
        return std::nullopt;
    }
    return FormOfMagic(std::string_view(magic.data(), magic.size()));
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
    std::shared_ptr<const safe::PosixFile> file;  // read by position only, by every attempt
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
    // Opened once: the form, the identity and the content all come from this descriptor.
    safe::PosixFile file;
    if (!file.OpenForReading(path)) {
        return SafeResult::kUnreadable;
    }
    const std::optional<SafeForm> form = FormOfOpenFile(file);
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
    if (!loginFirst && !IdentityOf(file, identity)) {
        return SafeResult::kUnreadable;
    }
    const SafeResult result = loginFirst ? OpenProtected(path, std::move(file), options, identity)
                              : *form == SafeForm::kStrong
                                  ? OpenStrong(path, std::move(file), options)
                                  : OpenLegacy(path, std::move(file), *form, options);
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
    KeepBase();
    if (options.record != nullptr) {
        options.record->Raise(canonical, *form);
    }
    return SafeResult::kOpened;
}

SafeResult SafeDocument::OpenStrong(const std::filesystem::path& path, safe::PosixFile file,
                                    const OpenOptions& options) {
    const auto shared = std::make_shared<const safe::PosixFile>(std::move(file));
    // A newer program's file is told before a password is asked for it; like every opening, it
    // leaves its copy.
    const std::uint16_t version = safe::StrongSafeFileVersion(*shared);
    if (version > safe::kStrongVersion) {
        static_cast<void>(safe::SafeStream::MakeBackupCopyOf(*shared, path, environment_));
        newerVersion_ = version;
        return SafeResult::kNewerVersion;
    }
    SecretRequest request{path, SafeForm::kStrong, false};
    for (;;) {
        auto read = std::make_shared<StrongRead>();
        read->file = shared;
        read->path = path;
        read->environment = environment_;
        if (!options.askSecret || !options.askSecret(request, read->password)) {
            return request.afterWrong ? SafeResult::kWrongPassword : SafeResult::kCancelled;
        }
        const bool done = Run(options.runLong, [read] {
            const auto takeAhead = [&read](std::uint64_t textBytes) {
                ReserveToParse(read->forEntries, textBytes);
            };
            read->result =
                safe::ReadStrongSafeFile(*read->file, read->path, read->password.view(), read->text,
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

SafeResult SafeDocument::OpenLegacy(const std::filesystem::path& path, safe::PosixFile file,
                                    SafeForm form, const OpenOptions& options) {
    safe::SecretText stored;
    safe::SafeFileReader reader;
    // The file has a safe's magic and could be read, so a failure here is damage.
    if (reader.Open(path, std::move(file), stored) != 0 ||
        ReadStoreBody(store_, reader, path, environment_) != 0) {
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

SafeResult SafeDocument::OpenProtected(const std::filesystem::path& path, safe::PosixFile file,
                                       const OpenOptions& options, FileIdentity& identity) {
    auto body = std::make_shared<BodyReading>();
    body->path = path;
    body->environment = environment_;
    body->store = TypesOf(store_);
    safe::SecretText stored;
    if (body->reader.Open(path, std::move(file), stored) != 0) {
        // Every opening leaves its copy, also of a file whose header is damaged.
        static_cast<void>(
            safe::SafeStream::MakeBackupCopyOf(body->reader.file(), path, environment_));
        return SafeResult::kDamaged;
    }
    const auto readBody = [body] {
        if (body->environment.beforeBodyReading) {
            body->environment.beforeBodyReading();
        }
        // Nothing may leave the worker: running out of memory counts as a failed reading.
        try {
            body->identified = IdentityOf(body->reader.file(), body->identity);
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
    // The copy made at opening holds older bytes now; the base is what was written.
    backupCopy_.clear();
    KeepBase();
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
    const std::optional<EntryStore> base = BaseEntries();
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

void SafeDocument::KeepBase() noexcept {
    // Without a base (no memory, or entries without a text form, which no save writes either)
    // the next merge keeps both lists.
    static_cast<void>(StrongPlainText(store_, store_.safeDetails(), base_));
}

std::optional<EntryStore> SafeDocument::BaseEntries() const {
    if (base_.empty()) {
        return std::nullopt;
    }
    std::optional<EntryStore> base = TypesOf(store_);
    if (ParseStrongText(*base, base_.view(), safe::kStrongVersion) != 0) {
        return std::nullopt;
    }
    return base;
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
    base_.clear();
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
    base_.clear();
    identity_.reset();
    lastMerge_ = {};
}

}  // namespace model
