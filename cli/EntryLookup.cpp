// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/EntryLookup.h"

#include <optional>

#include "cli/Commands.h"
#include "cli/ExitStatus.h"
#include "cli/Text.h"

namespace cli {

// Turns the title, position or type given on the command line into an index, and asks for an
// entry's code. OpenNamedEntry chains the steps: ReadSafe fills the safe, FindEntry sets the
// index, UnlockEntry checks the code, and the first status other than kDone ends the chain.
// TitleOf supplies the title that is compared and shown: an empty one for an entry without values,
// otherwise a view that must not outlive the entry.
std::u16string_view TitleOf(const model::Entry& entry) {
    return entry.values.empty() ? std::u16string_view() : entry.values.front();
}

int FindEntry(Session& session, const OpenSafe& safe, const std::string& title,
              std::size_t& index) {
    const std::optional<std::u16string> wanted = FromUtf8(title);
    if (!wanted) {
        session.diagnostics.Report(safe.path, "the title given is not UTF-8");
        return kBadUsage;
    }
    const int position = session.invocation.index;
    // Positions count from 1, and 0 or less means a search by title. With three entries, position
    // 3 becomes 2 and passes, while position 4 becomes 3 and is refused.
    if (position > 0) {
        const auto at = static_cast<std::size_t>(position - 1);
        if (at >= safe.store.EntryCount()) {
            session.diagnostics.Report(safe.path,
                                       "no entry at position " + std::to_string(position));
            return kBadUsage;
        }
        // A position that has shifted to another entry is refused here instead of silently
        // selecting the wrong one.
        if (TitleOf(safe.store.EntryAt(at)) != *wanted) {
            session.diagnostics.Report(safe.path, "the entry at position " +
                                                      std::to_string(position) +
                                                      " is not titled \"" + title + "\"");
            return kBadUsage;
        }
        index = at;
        return kDone;
    }
    // With the titles A, B, B, asking for B gives index 1; the second B is reached only through
    // position 3.
    for (std::size_t i = 0; i < safe.store.EntryCount(); ++i) {
        if (TitleOf(safe.store.EntryAt(i)) == *wanted) {
            index = i;
            return kDone;
        }
    }
    session.diagnostics.Report(safe.path, "no entry titled \"" + title + "\"");
    return kBadUsage;
}

int UnlockEntry(Session& session, const OpenSafe& safe, std::size_t index) {
    const model::Entry& entry = safe.store.EntryAt(index);
    if (entry.code().empty()) {
        return kDone;
    }
    safe::SecretText typed;
    const int asked =
        session.AskSecret(safe.path, "Code of \"" + ToUtf8(TitleOf(entry)) + "\": ", typed, false);
    if (asked != kDone) {
        return asked;
    }
    if (!(typed == entry.code())) {
        session.diagnostics.Report(safe.path, "wrong code for \"" + ToUtf8(TitleOf(entry)) + "\"");
        return kWrongSecret;
    }
    return kDone;
}

int OpenNamedEntry(Session& session, OpenSafe& safe, std::size_t& index) {
    if (const int opened = ReadSafe(session, safe); opened != kDone) {
        return opened;
    }
    if (const int found = FindEntry(session, safe, session.invocation.operands.at(1), index);
        found != kDone) {
        return found;
    }
    return UnlockEntry(session, safe, index);
}

int FindNamedType(Session& session, const OpenSafe& safe, int& type) {
    // Set before any return, so kDone together with -1 tells the caller that no type was asked
    // for.
    type = -1;
    if (!session.invocation.Has(kOptType)) {
        return kDone;
    }
    const std::optional<std::u16string> name = FromUtf8(session.invocation.type);
    // A name that is not UTF-8 is reported just like an unknown one.
    type = name ? session.catalogue.FindType(*name, safe.store) : -1;
    if (type < 0) {
        session.diagnostics.Report(safe.path, "no type \"" + session.invocation.type + "\"");
        return kBadUsage;
    }
    return kDone;
}

}  // namespace cli
