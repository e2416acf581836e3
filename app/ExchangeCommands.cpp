// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ExchangeCommands.h"

#include "app/CurrentSafe.h"
#include "app/EntryCommands.h"
#include "dialog_base/MainWindowLink.h"
#include "dialog_base/ProgramMessage.h"
#include "exchange/Export.h"
#include "exchange/ExportFile.h"
#include "exchange/Import.h"
#include "exchange/ImportFile.h"
#include "exchange/Text.h"
#include "model/EntryStore.h"
#include "platform/FileChooser.h"
#include "platform/Text.h"
#include "settings/LanguagePack.h"

#include <QFileInfo>
#include <QStringList>

#include <optional>
#include <set>
#include <string>

namespace app {
namespace {

constexpr int kTextImportTitle = 34340;
constexpr int kTextExportTitle = 34341;
constexpr int kTextImportFilter = 34342;
constexpr int kTextExportFilter = 34343;
constexpr int kTextExportWarning = 34344;
constexpr int kTextExportName = 34345;
constexpr int kTextExportLink = 34346;
constexpr int kTextExportUnwritable = 34347;
constexpr int kTextExported = 34348;
constexpr int kTextImportUnreadable = 34349;
constexpr int kTextImportUnknown = 34350;
constexpr int kTextImportSemicolons = 34351;
constexpr int kTextImportUtf16 = 34352;
constexpr int kTextImportUnusable = 34353;
constexpr int kTextImported = 34354;
constexpr int kTextImportSkipped = 34355;
constexpr int kTextImportMarked = 34356;
constexpr int kTextNotKept = 34357;
constexpr int kTextLostTags = 34358;
constexpr int kTextLostAttachments = 34359;
constexpr int kTextLostGroups = 34360;
constexpr int kTextLostNoteFields = 34361;
constexpr int kTextLostDropped = 34362;
constexpr int kTextLostHistory = 34363;
constexpr int kTextImportTooLarge = 34364;

std::filesystem::path PathOf(const QString& path) {
    return std::filesystem::path(path.toStdString());
}

QString Count(std::size_t count) {
    return QString::number(static_cast<qulonglong>(count));
}

// The format the name's extension names; nothing for any other.
std::optional<exchange::ExportFormat> FormatOfName(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"json") {
        return exchange::ExportFormat::kJson;
    }
    if (suffix == u"xml") {
        return exchange::ExportFormat::kKeePassXml;
    }
    if (suffix == u"csv") {
        return exchange::ExportFormat::kKeePassCsv;
    }
    return std::nullopt;
}

}  // namespace

ExchangeCommands::ExchangeCommands(const dialog_base::DialogContext& context,
                                   model::EntryStore& store, CurrentSafe& safe,
                                   dialog_base::MainWindowLink& view, EntryCommands& entries)
    : context_(context), store_(store), safe_(safe), view_(view), entries_(entries) {}

void ExchangeCommands::Tell(const QString& text) {
    (void)dialog_base::ShowProgramMessage(context_, &view_.Window(), text,
                                          platform::MessageIcon::kInformation);
}

bool ExchangeCommands::UnlockEveryEntry() {
    std::set<std::u16string> unlocked;
    for (const model::Entry& entry : store_.entries()) {
        if (entry.code().empty() || unlocked.count(std::u16string(entry.code())) != 0) {
            continue;
        }
        if (!entries_.CheckEntryPassword(entry)) {
            return false;
        }
        unlocked.insert(std::u16string(entry.code()));
    }
    return true;
}

void ExchangeCommands::Export() {
    if (dialog_base::ShowProgramMessage(
            context_, &view_.Window(), context_.pack.PackText(kTextExportWarning),
            platform::MessageIcon::kWarning, platform::MessageButtons::kYesNo,
            platform::kAnswerNo) != platform::kAnswerYes) {
        return;
    }
    platform::FileRequest request;
    request.owner = &view_.Window();
    request.caption = context_.pack.PackText(kTextExportTitle);
    // No default suffix: it would make a name typed under the XML or CSV filter a JSON file.
    request.filter = context_.pack.PackText(kTextExportFilter);
    const std::optional<QString> chosen = context_.services.files.ChooseSave(request);
    if (!chosen) {
        return;
    }
    const std::optional<exchange::ExportFormat> format = FormatOfName(*chosen);
    if (!format) {
        Tell(context_.pack.PackText(kTextExportName));
        return;
    }
    if (!UnlockEveryEntry()) {
        view_.RefreshList();
        return;
    }
    exchange::ExportFile file;
    const exchange::ExportFile::Start started = file.Open(PathOf(*chosen));
    if (started != exchange::ExportFile::Start::kStarted) {
        Tell(context_.pack.PackText(
            started == exchange::ExportFile::Start::kLink ? kTextExportLink : kTextExportUnwritable,
            {*chosen}));
        return;
    }
    safe::SecretBytes bytes;
    exchange::WriteExport(store_, *format, bytes, [] {});
    if (!file.Write(bytes.data(), bytes.size()) || !file.Commit()) {
        Tell(context_.pack.PackText(kTextExportUnwritable, {*chosen}));
        return;
    }
    Tell(context_.pack.PackText(kTextExported, {*chosen, Count(store_.EntryCount())}));
    view_.RefreshList();
}

void ExchangeCommands::Import() {
    platform::FileRequest request;
    request.owner = &view_.Window();
    request.caption = context_.pack.PackText(kTextImportTitle);
    request.filter = context_.pack.PackText(kTextImportFilter);
    const std::optional<QString> chosen = context_.services.files.ChooseOpen(request);
    if (!chosen) {
        return;
    }
    safe::SecretBytes bytes;
    const exchange::ImportFileRead read = exchange::ReadImportFile(PathOf(*chosen), bytes);
    if (read != exchange::ImportFileRead::kRead) {
        Tell(context_.pack.PackText(read == exchange::ImportFileRead::kTooLarge
                                        ? kTextImportTooLarge
                                        : kTextImportUnreadable,
                                    {*chosen}));
        return;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::string error;
    exchange::Undetected why = exchange::Undetected::kUnknown;
    const std::optional<exchange::ImportFormat> format =
        exchange::DetectImportFormat(text, error, &why);
    if (!format) {
        const int message = why == exchange::Undetected::kSemicolons ? kTextImportSemicolons
                            : why == exchange::Undetected::kUtf16    ? kTextImportUtf16
                                                                     : kTextImportUnknown;
        Tell(context_.pack.PackText(message, {*chosen}));
        return;
    }
    const exchange::ImportTypes types{
        store_, [this](std::u16string_view name) {
            if (const std::optional<int> index = exchange::ParseCount(exchange::ToUtf8(name))) {
                return static_cast<std::size_t>(*index) < store_.TypeCount() ? *index : -1;
            }
            return store_.FindTypeIndex(name);
        }};
    exchange::ImportBatch batch;
    if (!exchange::ReadImport(text, *format, types, batch, error)) {
        Tell(context_.pack.PackText(kTextImportUnusable, {*chosen, QString::fromStdString(error)}));
        return;
    }
    std::size_t added = 0;
    std::size_t marked = 0;
    for (exchange::ImportedEntry& imported : batch.entries) {
        model::Entry entry;
        std::string problem;
        if (!exchange::MakeImportedEntry(imported, store_, entry, marked, problem)) {
            batch.skipped.push_back({imported.line, problem});
            continue;
        }
        store_.Append(std::move(entry));
        ++added;
    }
    if (added != 0) {
        safe_.modified = 1;
    }
    view_.RefreshList();
    QStringList lines = {context_.pack.PackText(kTextImported, {*chosen, Count(added)})};
    if (!batch.skipped.empty()) {
        lines.append(context_.pack.PackText(kTextImportSkipped, {Count(batch.skipped.size())}));
    }
    if (marked != 0) {
        lines.append(context_.pack.PackText(kTextImportMarked, {Count(marked)}));
    }
    if (batch.losses.Any()) {
        lines.append(context_.pack.PackText(kTextNotKept));
        const exchange::ImportLosses& lost = batch.losses;
        for (const auto& [count, number] : {std::pair{lost.tags, kTextLostTags},
                                            std::pair{lost.attachments, kTextLostAttachments},
                                            std::pair{lost.groups, kTextLostGroups},
                                            std::pair{lost.noteFields, kTextLostNoteFields},
                                            std::pair{lost.droppedFields, kTextLostDropped},
                                            std::pair{lost.history, kTextLostHistory}}) {
            if (count != 0) {
                lines.append(QStringLiteral("- ") + context_.pack.PackText(number, {Count(count)}));
            }
        }
    }
    Tell(lines.join(u'\n'));
}

}  // namespace app
