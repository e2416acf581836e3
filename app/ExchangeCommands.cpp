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
#include "packs/PackNames.h"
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

using packs::Text;

// toStdString gives UTF-8, which a POSIX path takes byte for byte.
std::filesystem::path PathOf(const QString& path) {
    return std::filesystem::path(path.toStdString());
}

// The cast settles on one QString::number overload whatever type std::size_t is.
QString Count(std::size_t count) {
    return QString::number(static_cast<qulonglong>(count));
}

// The format the name's extension names; nothing for any other.
std::optional<exchange::ExportFormat> FormatOfName(const QString& path) {
    // Only the part after the last dot counts, in any case: "Safe.2024.XML" gives xml, while a
    // name without a dot gives an empty suffix and so no format.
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

// Asks once for each distinct code, not for each entry: entries with the codes A, none, B and A
// lead to two prompts. The first code not given ends the round with false, and the caller then
// exports nothing.
bool ExchangeCommands::UnlockEveryEntry() {
    std::set<std::u16string> unlocked;
    for (const model::Entry& entry : store_.entries()) {
        if (entry.code().empty() || unlocked.count(std::u16string(entry.code())) != 0) {
            continue;
        }
        if (!entries_.CheckEntryPassword(entry)) {
            return false;
        }
        // Remembered only after the check passed, so that later entries with the same code are
        // skipped by the test above.
        unlocked.insert(std::u16string(entry.code()));
    }
    return true;
}

// The steps run from the warning through the file name and format to the codes, and the target is
// opened only after all of them. Leaving at an earlier step therefore does not touch the file.
void ExchangeCommands::Export() {
    if (dialog_base::ShowProgramMessage(
            context_, &view_.Window(), context_.pack.PackText(Text::kExportWarning),
            platform::MessageIcon::kWarning, platform::MessageButtons::kYesNo,
            platform::kAnswerNo) != platform::kAnswerYes) {
        return;
    }
    platform::FileRequest request;
    request.owner = &view_.Window();
    request.caption = context_.pack.PackText(Text::kExportTitle);
    // No default suffix: it would make a name typed under the XML or CSV filter a JSON file.
    request.filter = context_.pack.PackText(Text::kExportFilter);
    const std::optional<QString> chosen = context_.services.files.ChooseSave(request);
    if (!chosen) {
        return;
    }
    const std::optional<exchange::ExportFormat> format = FormatOfName(*chosen);
    // The chooser returns only a path, not the filter picked, so the extension alone decides the
    // format.
    if (!format) {
        Tell(context_.pack.PackText(Text::kExportNeedsExtension));
        return;
    }
    if (!UnlockEveryEntry()) {
        view_.RefreshList();
        return;
    }
    exchange::ExportFile file;
    const exchange::ExportFile::Start started = file.Open(PathOf(*chosen));
    // A target that is a link gets its own message; the other failures to start share the
    // unwritable one.
    if (started != exchange::ExportFile::Start::kStarted) {
        Tell(context_.pack.PackText(started == exchange::ExportFile::Start::kLink
                                        ? Text::kExportThroughLink
                                        : Text::kExportUnwritable,
                                    {*chosen}));
        return;
    }
    // The whole export is built in memory before the first byte is written to the file.
    safe::SecretBytes bytes;
    exchange::WriteExport(store_, *format, bytes, [] {});
    // Commit runs only when Write succeeded, and a failure of either one is reported the same way.
    if (!file.Write(bytes.data(), bytes.size()) || !file.Commit()) {
        Tell(context_.pack.PackText(Text::kExportUnwritable, {*chosen}));
        return;
    }
    // Counts the whole store, including entries that the type box or the search hides from the
    // list.
    Tell(context_.pack.PackText(Text::kExported, {*chosen, Count(store_.EntryCount())}));
    view_.RefreshList();
}

// Reads the file, detects its format and parses it into a batch before the store is changed. Each
// failure up to there returns with a message and leaves the entries and the modified flag as they
// were.
void ExchangeCommands::Import() {
    platform::FileRequest request;
    request.owner = &view_.Window();
    request.caption = context_.pack.PackText(Text::kImportTitle);
    request.filter = context_.pack.PackText(Text::kImportFilter);
    const std::optional<QString> chosen = context_.services.files.ChooseOpen(request);
    if (!chosen) {
        return;
    }
    safe::SecretBytes bytes;
    const exchange::ImportFileRead read = exchange::ReadImportFile(PathOf(*chosen), bytes);
    if (read != exchange::ImportFileRead::kRead) {
        Tell(context_.pack.PackText(read == exchange::ImportFileRead::kTooLarge
                                        ? Text::kImportTooLarge
                                        : Text::kImportUnreadable,
                                    {*chosen}));
        return;
    }
    // A view into bytes, not a copy, so bytes must stay unchanged for as long as text is in use.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::string error;
    exchange::Undetected why = exchange::Undetected::kUnknown;
    const std::optional<exchange::ImportFormat> format =
        exchange::DetectImportFormat(text, error, &why);
    if (!format) {
        // Semicolons and UTF-16 get messages of their own; any other reason, including the initial
        // kUnknown, falls to the general one.
        const Text message = why == exchange::Undetected::kSemicolons ? Text::kImportSemicolons
                             : why == exchange::Undetected::kUtf16    ? Text::kImportUtf16
                                                                      : Text::kImportUnknownFormat;
        Tell(context_.pack.PackText(message, {*chosen}));
        return;
    }
    const exchange::ImportTypes types{
        store_, [this](std::u16string_view name) {
            // A type may be given by number or by name, and the number is tried first. With three
            // types "2" gives 2 and "3" gives -1. A numeric text does not go on to the name
            // lookup, so a type whose name is a number is not found by that name.
            if (const std::optional<int> index = exchange::ParseCount(exchange::ToUtf8(name))) {
                return static_cast<std::size_t>(*index) < store_.TypeCount() ? *index : -1;
            }
            return store_.FindTypeIndex(name);
        }};
    exchange::ImportBatch batch;
    if (!exchange::ReadImport(text, *format, types, batch, error)) {
        Tell(context_.pack.PackText(Text::kImportUnusable,
                                    {*chosen, QString::fromStdString(error)}));
        return;
    }
    std::size_t added = 0;
    std::size_t marked = 0;
    // Entries are taken one by one: a failing one is noted with its line and problem, and the rest
    // still go in.
    for (exchange::ImportedEntry& imported : batch.entries) {
        model::Entry entry;
        std::string problem;
        if (!exchange::MakeImportedEntry(imported, store_, entry, marked, problem)) {
            // Goes into the batch's own list, so the report counts it together with whatever that
            // list already holds.
            batch.skipped.push_back({imported.line, problem});
            continue;
        }
        store_.Append(std::move(entry));
        ++added;
    }
    // The flag is only ever raised here: an import that adds nothing keeps earlier unsaved changes
    // marked.
    if (added != 0) {
        safe_.modified = 1;
    }
    // Refreshed before the report, so the list behind the message already shows the new entries.
    view_.RefreshList();
    // The first line is shown even when nothing was added, and the others only for counts above
    // zero: ten entries added and two skipped give two lines, if nothing was marked or lost.
    QStringList lines = {context_.pack.PackText(Text::kImported, {*chosen, Count(added)})};
    if (!batch.skipped.empty()) {
        lines.append(context_.pack.PackText(Text::kImportSkipped, {Count(batch.skipped.size())}));
    }
    if (marked != 0) {
        lines.append(context_.pack.PackText(Text::kImportMarkedBreaks, {Count(marked)}));
    }
    if (batch.losses.Any()) {
        lines.append(context_.pack.PackText(Text::kNotKept));
        const exchange::ImportLosses& lost = batch.losses;
        // Pairs each loss count with its text; the order here is the order in the message.
        for (const auto& [count, number] : {std::pair{lost.tags, Text::kLostTags},
                                            std::pair{lost.attachments, Text::kLostAttachments},
                                            std::pair{lost.groups, Text::kLostGroups},
                                            std::pair{lost.noteFields, Text::kLostNoteFields},
                                            std::pair{lost.droppedFields, Text::kLostDroppedFields},
                                            std::pair{lost.history, Text::kLostHistory}}) {
            if (count != 0) {
                lines.append(QStringLiteral("- ") + context_.pack.PackText(number, {Count(count)}));
            }
        }
    }
    // Everything goes into a single message, one line for each finding.
    Tell(lines.join(u'\n'));
}

}  // namespace app
