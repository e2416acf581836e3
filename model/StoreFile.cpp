#include "model/StoreFile.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "model/TextForm.h"
#include "safe/forms/SafeFile.h"
#include "safe/forms/SafeFileReader.h"
#include "safe/forms/StrongSafeFile.h"

namespace model {
namespace {

constexpr char16_t kLineFeed = u'\n';
// Units of text read at a time while loading.
constexpr std::size_t kPieceUnits = 32 * 1024;

}  // namespace

int SaveStore(const EntryStore& store, const std::filesystem::path& path,
              safe::SecretText password) {
    try {
        safe::SecretText text;
        if (BuildStoreText(store, text) != 0) {
            return -1;
        }
        bool passwordProtected = true;
        if (password.empty()) {
            passwordProtected = false;
            for (const Entry& entry : store.entries()) {
                if (!entry.code.empty()) {
                    password = entry.code;
                    break;
                }
            }
        }
        return safe::WriteSafeFile(path, text.view(), password.view(), passwordProtected) == 0 ? 0
                                                                                               : -1;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int SaveStrongStore(const EntryStore& store, const std::filesystem::path& path,
                    std::u16string_view password) {
    try {
        safe::SecretText text;
        if (password.empty() || BuildStoreText(store, text) != 0) {
            return -1;
        }
        return safe::WriteStrongSafeFile(path, text.view(), password) == 0 ? 0 : -1;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int LoadStrongStore(EntryStore& store, const std::filesystem::path& path,
                    std::u16string_view password) {
    store.Clear();
    safe::SecretText text;
    const int read = safe::ReadStrongSafeFile(path, password, text);
    if (read != safe::kStrongOk) {
        return read;
    }
    // The text passed its tag, so a text that does not parse was written by a program with
    // other types than these; it is reported like any damage of the body.
    return ParseStoreText(store, text.view()) == 0 ? safe::kStrongOk : safe::kStrongDamagedBody;
}

namespace {

// Reads the whole text of a safe file, its checksum tested, as pieces that end at a line feed.
// 0, or -1 when the file cannot be read, is damaged, or its text does not fit in memory.
int ReadPieces(const std::filesystem::path& path, std::vector<safe::SecretText>& pieces,
               safe::SecretText& password) {
    try {
        safe::SafeFileReader reader;
        if (reader.Open(path, password) != 0) {
            return -1;
        }
        safe::SecretText current;
        current.reserve(std::min(kPieceUnits, reader.UnitCount()));
        long long got = 0;
        while ((got = reader.Read(current, kPieceUnits)) > 0) {
            const std::size_t lastLineFeed = current.view().rfind(kLineFeed);
            if (current.size() < kPieceUnits || lastLineFeed == std::u16string_view::npos) {
                continue;
            }
            safe::SecretText rest;
            rest.reserve(current.size() - lastLineFeed - 1 + kPieceUnits);
            rest.append(current.view().substr(lastLineFeed + 1));
            current.resize(lastLineFeed + 1);
            pieces.push_back(std::move(current));
            current = std::move(rest);
        }
        pieces.push_back(std::move(current));
        return got == 0 && reader.Finish() == 0 ? 0 : -1;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

}  // namespace

int LoadStore(EntryStore& store, const std::filesystem::path& path, safe::SecretText& password) {
    store.Clear();
    password.clear();
    std::vector<safe::SecretText> pieces;
    if (ReadPieces(path, pieces, password) != 0) {
        password.clear();
        return -1;
    }
    try {
        if (ParseStorePieces(store, pieces) == 0) {
            return 0;
        }
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
    }
    password.clear();
    return -1;
}

}  // namespace model
