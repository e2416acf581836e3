// SPDX-License-Identifier: GPL-3.0-or-later
#include <utility>

#include "exchange/Import.h"

namespace exchange {

// Carries values read from an import into an entry of the store. MakeImportedEntry checks an
// ImportedEntry against the store's type and for U+0000, and only then passes the code and each
// value through MarkLineBreaks, which puts kLineBreakMark in place of each line feed and tells
// whether it found one. KeePassEntry lays out strings in the field order of a built-in type, and
// AppendToNote joins pieces into one note. Since AppendToNote writes the mark itself,
// MarkLineBreaks does not count its joins as changes.
bool MarkLineBreaks(safe::SecretText& text) {
    const std::u16string_view view = text.view();
    if (view.find(u'\n') == std::u16string_view::npos) {
        return false;
    }
    // A lone carriage return stays: the store holds it, so an export of it reads back as it was.
    safe::SecretText marked;
    marked.reserve(view.size());
    for (std::size_t i = 0; i < view.size(); ++i) {
        // Only the carriage return of a pair is dropped, and its line feed becomes the mark on the
        // next pass: "a\r\nb" gives a, mark, b.
        if (view[i] == u'\r' && i + 1 < view.size() && view[i + 1] == u'\n') {
            continue;
        }
        marked.push_back(view[i] == u'\n' ? kLineBreakMark : view[i]);
    }
    // The view points into text, so text may be replaced only after the loop.
    text = std::move(marked);
    return true;
}

bool MakeImportedEntry(ImportedEntry& imported, const model::EntryStore& store, model::Entry& entry,
                       std::size_t& changedValues, std::string& problem) {
    if (imported.typeIndex < 0 ||
        static_cast<std::size_t>(imported.typeIndex) >= store.TypeCount()) {
        problem = "no such type";
        return false;
    }
    const model::EntryType& type = store.TypeAt(static_cast<std::size_t>(imported.typeIndex));
    if (imported.values.size() != static_cast<std::size_t>(type.fieldCount)) {
        problem = "the type has " + std::to_string(type.fieldCount) + " fields, not " +
                  std::to_string(imported.values.size());
        return false;
    }
    const auto holdsNul = [](const safe::SecretText& text) {
        return text.view().find(u'\0') != std::u16string_view::npos;
    };
    // The code and all values are checked before entry is assigned, so a refusal leaves entry,
    // changedValues and the imported texts as they were.
    if (holdsNul(imported.code)) {
        problem = "the code holds U+0000, which a safe cannot store";
        return false;
    }
    for (std::size_t i = 0; i < imported.values.size(); ++i) {
        if (holdsNul(imported.values[i])) {
            problem = "field " + std::to_string(i + 1) + " holds U+0000, which a safe cannot store";
            return false;
        }
    }
    entry = store.MakeEntry(static_cast<std::size_t>(imported.typeIndex));
    // MarkLineBreaks rewrites the text in place, so it has to run before the view is handed to the
    // entry.
    std::size_t changed = MarkLineBreaks(imported.code) ? 1 : 0;
    entry.SetCode(imported.code.view());
    for (std::size_t i = 0; i < imported.values.size(); ++i) {
        changed += MarkLineBreaks(imported.values[i]) ? 1 : 0;
        entry.values.Set(i, imported.values[i].view());
    }
    // This counts values, not line breaks, and adds to the caller's total: a code with three line
    // feeds adds 1.
    changedValues += changed;
    return true;
}

ImportedEntry KeePassEntry(long long line, safe::SecretText title, safe::SecretText userName,
                           safe::SecretText password, safe::SecretText url,
                           safe::SecretText notes) {
    // The built-in types by index, whatever the pack calls them: 0 Login, 1 Website.
    constexpr int kLogin = 0;
    constexpr int kWebsite = 1;
    ImportedEntry entry;
    entry.line = line;
    entry.hasCode = true;
    // An address or a note alone is enough for the five-field type; the other one is then stored
    // empty. The values are matched by position, so the order of the pushes must follow the type's
    // fields.
    if (url.empty() && notes.empty()) {
        entry.typeIndex = kLogin;
        entry.values.push_back(std::move(title));
        entry.values.push_back(std::move(userName));
        entry.values.push_back(std::move(password));
        return entry;
    }
    entry.typeIndex = kWebsite;
    entry.values.push_back(std::move(title));
    entry.values.push_back(std::move(url));
    entry.values.push_back(std::move(userName));
    entry.values.push_back(std::move(password));
    entry.values.push_back(std::move(notes));
    return entry;
}

// With notes "a", name "PIN" and value "1" the result is a, mark, "PIN: 1". An empty value adds
// neither its name nor a mark.
void AppendToNote(safe::SecretText& notes, std::u16string_view name, std::u16string_view value) {
    if (value.empty()) {
        return;
    }
    // The mark at once: it joins what the input held apart, so it is no line break of the input.
    if (!notes.empty()) {
        notes.push_back(kLineBreakMark);
    }
    if (!name.empty()) {
        notes.append(name);
        notes.append(u": ");
    }
    notes.append(value);
}

}  // namespace exchange
