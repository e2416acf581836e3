// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that change one entry: add, edit and rm.
#include <string>

#include "cli/CommandList.h"
#include "cli/EntryLookup.h"
#include "cli/ExitStatus.h"
#include "cli/SafeAccess.h"
#include "cli/Text.h"
#include "exchange/Import.h"

namespace cli {
namespace {

// Reads one line of standard input as a value, prompting on a terminal. kDone, or the status.
int ReadValue(Session& session, const std::filesystem::path& file, std::string_view prompt,
              safe::SecretText& value) {
    // The prompt goes out through diagnostics and only on a terminal, so a script feeding values
    // by pipe sees no prompt text.
    if (session.input.IsTerminal()) {
        session.diagnostics.Prompt(prompt);
    }
    safe::SecretBytes line;
    // A blank line counts as read and gives an empty value. This fails only when the input ends
    // before another byte arrives, or on a read error.
    if (!session.input.ReadLine(line)) {
        session.diagnostics.Report(file,
                                   "standard input ended before every value was read; "
                                   "nothing changed");
        return kBadUsage;
    }
    // The view points into line's own bytes, so the secret is decoded without passing through an
    // ordinary string.
    if (!DecodeUtf8(std::string_view(reinterpret_cast<const char*>(line.data()), line.size()),
                    value)) {
        session.diagnostics.Report(file, "a value read is not UTF-8; nothing changed");
        return kBadUsage;
    }
    return kDone;
}

// Reads the entry object of --json from standard input.
int ReadJsonEntry(Session& session, const OpenSafe& safe, int fallbackType,
                  exchange::ImportedEntry& imported) {
    safe::SecretBytes all;
    // Takes standard input up to its end, so the object must be the last thing a script sends
    // there.
    if (!session.input.ReadAll(all)) {
        session.diagnostics.Report(safe.path, "standard input cannot be read");
        return kBadUsage;
    }
    exchange::JsonValue object;
    std::string problem;
    const exchange::ImportTypes types{safe.store, session.catalogue.FinderFor(safe.store)};
    // The || stops at the first failure, so EntryFromJson sees only an object that parsed, and
    // problem holds the reason from whichever step failed.
    if (!exchange::ParseJson(
            std::string_view(reinterpret_cast<const char*>(all.data()), all.size()), object,
            problem) ||
        !exchange::EntryFromJson(object, types, fallbackType, imported, problem)) {
        session.diagnostics.Report(safe.path, "standard input: " + problem + "; nothing changed");
        return kBadUsage;
    }
    return kDone;
}

// Asks for the entry's new code (--code) or drops it (--no-code).
int TakeCodeOptions(Session& session, const OpenSafe& safe, exchange::ImportedEntry& imported) {
    // --no-code is tested first and wins if both options are set. With neither, the code already
    // in imported stays, which is how an edit keeps the current one.
    if (session.invocation.Has(kOptNoCode)) {
        imported.code.clear();
    } else if (session.invocation.Has(kOptCode)) {
        const int asked =
            session.AskSecret(safe.path, "New code of the entry: ", imported.code, true);
        if (asked != kDone) {
            return asked;
        }
    }
    return kDone;
}

// Puts imported into entry (line breaks marked, U+0000 refused).
int MakeEntryFrom(Session& session, OpenSafe& safe, exchange::ImportedEntry& imported,
                  model::Entry& entry) {
    std::size_t changed = 0;
    std::string problem;
    // Both add and edit build their entry here, before either touches the store, so a refusal
    // leaves the safe as it was read.
    if (!exchange::MakeImportedEntry(imported, safe.store, entry, changed, problem)) {
        session.diagnostics.Report(safe.path, problem + "; nothing changed");
        return kBadUsage;
    }
    if (changed > 0) {
        session.diagnostics.Report(
            safe.path, std::to_string(changed) + " values had line breaks, now marked U+21B5");
    }
    return kDone;
}

}  // namespace

// Each step returns kDone or an exit status that is passed straight on. The store is changed only
// by AppendNew, after all input has been read and checked, so every earlier return leaves the file
// unwritten.
int RunAdd(Session& session) {
    OpenSafe safe;
    if (const int opened = ReadSafe(session, safe); opened != kDone) {
        return opened;
    }
    int type = -1;
    if (const int found = FindNamedType(session, safe, type); found != kDone) {
        return found;
    }
    exchange::ImportedEntry imported;
    if (session.invocation.Has(kOptJson)) {
        // Without --type, type is still -1 here and goes in as the fallback type for the object.
        if (const int read = ReadJsonEntry(session, safe, type, imported); read != kDone) {
            return read;
        }
    } else {
        imported.typeIndex = type;
        // One line is read per label, in label order, so the value at position i belongs to label
        // i. With three labels a script must send three lines, blank ones included.
        for (const std::u16string& caption :
             safe.store.TypeAt(static_cast<std::size_t>(type)).labels) {
            safe::SecretText value;
            if (const int read = ReadValue(session, safe.path, ToUtf8(caption) + ": ", value);
                read != kDone) {
                return read;
            }
            imported.values.push_back(std::move(value));
        }
    }
    // Comes after the values, so a script that feeds values and the new code through one
    // descriptor puts the code line last.
    if (const int coded = TakeCodeOptions(session, safe, imported); coded != kDone) {
        return coded;
    }
    model::Entry entry;
    if (const int stored = MakeEntryFrom(session, safe, imported, entry); stored != kDone) {
        return stored;
    }
    safe.store.AppendNew(std::move(entry), session.storeRules);
    return WriteSafe(session, safe);
}

// Works on a copy of the entry's values and code in imported, which one of the branches below
// changes. The store's entry is assigned only once MakeEntryFrom has accepted the result.
int RunEdit(Session& session) {
    OpenSafe safe;
    std::size_t index = 0;
    if (const int opened = OpenNamedEntry(session, safe, index); opened != kDone) {
        return opened;
    }
    // A reference into the store, not a copy: assigning through it changes the safe held in
    // memory.
    model::Entry& entry = safe.store.EntryAt(index);
    exchange::ImportedEntry imported;
    imported.typeIndex = entry.typeIndex;
    imported.values = std::vector<safe::SecretText>(entry.values.begin(), entry.values.end());
    imported.code.assign(entry.code());
    const Invocation& invocation = session.invocation;
    if (invocation.Has(kOptJson)) {
        exchange::ImportedEntry given;
        if (const int read = ReadJsonEntry(session, safe, entry.typeIndex, given); read != kDone) {
            return read;
        }
        // The object was read with the entry's own type as fallback; if it still ends up with
        // another type, the edit is refused.
        if (given.typeIndex != entry.typeIndex) {
            session.diagnostics.Report(safe.path, "an entry keeps its type; nothing changed");
            return kBadUsage;
        }
        imported.values = std::move(given.values);
        // An object without a code leaves the current one in place; TakeCodeOptions below can
        // still replace or drop it.
        if (given.hasCode) {
            imported.code = std::move(given.code);
        }
    } else if (invocation.Has(kOptField)) {
        const auto field = static_cast<std::size_t>(invocation.field);
        // Fields count from 1: with three values, --field 3 passes and reaches index 2, while
        // --field 4 is reported.
        if (field > imported.values.size()) {
            session.diagnostics.Report(safe.path, "the entry has " +
                                                      std::to_string(imported.values.size()) +
                                                      " fields, not " + std::to_string(field));
            return kBadUsage;
        }
        const std::string caption = ToUtf8(entry.labels.at(field - 1));
        // The line read goes straight into the field's slot, without the test for an empty value
        // that the walk over all fields makes.
        if (const int read =
                ReadValue(session, safe.path, caption + ": ", imported.values[field - 1]);
            read != kDone) {
            return read;
        }
    } else if (!invocation.Has(kOptCode) && !invocation.Has(kOptNoCode)) {
        const bool terminal = session.input.IsTerminal();
        for (std::size_t i = 0; i < imported.values.size(); ++i) {
            // The prompt shows the current value, so it is held like one.
            safe::SecretBytes prompt;
            AppendUtf8(entry.labels.at(i), prompt);
            // ReadValue shows a prompt only on a terminal, so otherwise the current value is not
            // copied into it. A field User holding anna is prompted as "User [anna]: ".
            if (terminal) {
                AppendBytes(" [", prompt);
                AppendUtf8(imported.values[i].view(), prompt);
                AppendBytes("]", prompt);
            }
            AppendBytes(": ", prompt);
            safe::SecretText value;
            // shown points into prompt, which must stay unchanged until ReadValue returns.
            const std::string_view shown(reinterpret_cast<const char*>(prompt.data()),
                                         prompt.size());
            if (const int read = ReadValue(session, safe.path, shown, value); read != kDone) {
                return read;
            }
            // An empty line keeps the current value, so this walk cannot blank a field. A script
            // still has to send a line for every field, or ReadValue reports that the input ended.
            if (!value.empty()) {
                imported.values[i] = std::move(value);
            }
        }
    }
    if (const int coded = TakeCodeOptions(session, safe, imported); coded != kDone) {
        return coded;
    }
    model::Entry changed;
    if (const int stored = MakeEntryFrom(session, safe, imported, changed); stored != kDone) {
        return stored;
    }
    // The entry keeps its identity, times and details; its code and values change.
    const model::Entry before = entry;
    entry.values = std::move(changed.values);
    // By now the store's entry holds the new values, so the earlier state has to come from the
    // copy taken before the assignment.
    safe.store.RecordEdit(index, before, session.storeRules);
    return WriteSafe(session, safe);
}

// Goes through OpenNamedEntry as edit does, so an entry that has a code is removed only after that
// code was given. The removal exists only in memory until WriteSafe succeeds.
int RunRemove(Session& session) {
    OpenSafe safe;
    std::size_t index = 0;
    if (const int opened = OpenNamedEntry(session, safe, index); opened != kDone) {
        return opened;
    }
    safe.store.RemoveRecorded(index, session.storeRules);
    return WriteSafe(session, safe);
}

}  // namespace cli
