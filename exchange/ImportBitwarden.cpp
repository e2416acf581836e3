// SPDX-License-Identifier: GPL-3.0-or-later
// Entries from Bitwarden's unencrypted JSON export, on the built-in types by index.
#include <set>
#include <string>
#include <utility>

#include "exchange/Import.h"

namespace exchange {
namespace {

// The built-in types by index, whatever the pack calls them.
constexpr int kWebsite = 1;
// An index here and the order of the values its reader fills in belong together: values are
// matched to the type's fields by position alone.
constexpr int kCreditCard = 3;
constexpr int kIdDocument = 7;
// Bitwarden's item types.
constexpr double kLoginItem = 1;
// Doubles, because the reader compares them with a JSON number held as a double; whole numbers
// this small are exact, so == is reliable.
constexpr double kNoteItem = 2;
constexpr double kCardItem = 3;
constexpr double kIdentityItem = 4;

// The text of member key of object; empty when it is missing, null or no string.
safe::SecretText TextOf(const JsonValue* object, std::u16string_view key) {
    // A null object is accepted, so the readers can pass on what Find gave for "login", "card" or
    // "identity" without a test; an item lacking that part just gets empty values.
    const JsonValue* value = object == nullptr ? nullptr : object->Find(key);
    if (value == nullptr || value->kind != JsonValue::Kind::kString) {
        return {};
    }
    return value->text;
}

// The words given, joined by spaces, the empty ones left out.
safe::SecretText Joined(std::initializer_list<safe::SecretText> words) {
    safe::SecretText joined;
    for (const safe::SecretText& word : words) {
        if (word.empty()) {
            continue;
        }
        // The space goes in only between two words that are there: "Dr", "", "A", "B" gives "Dr A
        // B".
        if (!joined.empty()) {
            joined.push_back(u' ');
        }
        joined.append(word.view());
    }
    return joined;
}

// Puts an item's custom fields into the note where the type has one; counts them as lost
// where it has none.
void TakeCustomFields(const JsonValue& item, safe::SecretText* notes, ImportLosses& losses) {
    // A null notes means the type has no note. The caller must do this before it moves its note
    // into the entry.
    const JsonValue* fields = item.Find(u"fields");
    if (fields == nullptr || fields->kind != JsonValue::Kind::kArray) {
        return;
    }
    for (const JsonValue& field : fields->items) {
        const safe::SecretText value = TextOf(&field, u"value");
        // An empty field carries nothing, so it is neither added nor counted as a loss.
        if (value.empty()) {
            continue;
        }
        if (notes != nullptr) {
            AppendToNote(*notes, TextOf(&field, u"name").view(), value.view());
            ++losses.noteFields;
        } else {
            ++losses.droppedFields;
        }
    }
}

// Adds one for each value that is not empty; the values themselves go nowhere.
void CountDropped(std::initializer_list<safe::SecretText> values, ImportLosses& losses) {
    for (const safe::SecretText& value : values) {
        losses.droppedFields += value.empty() ? 0 : 1;
    }
}

// The note is gathered in full before KeePassEntry is called, because that picks the type by it: a
// login without address or note but with a TOTP secret becomes a Website, not a Login.
ImportedEntry LoginEntry(const JsonValue& item, ImportLosses& losses) {
    const JsonValue* login = item.Find(u"login");
    safe::SecretText notes = TextOf(&item, u"notes");
    safe::SecretText url;
    if (const JsonValue* uris = login == nullptr ? nullptr : login->Find(u"uris");
        uris != nullptr && uris->kind == JsonValue::Kind::kArray) {
        for (const JsonValue& uri : uris->items) {
            const safe::SecretText address = TextOf(&uri, u"uri");
            // The first address that is not empty becomes the URL, and later ones go into the
            // note. For "", "a", "b" the URL is "a", the note gets "URL: b" and noteFields grows
            // by 1.
            if (url.empty()) {
                url = address;
            } else if (!address.empty()) {
                AppendToNote(notes, u"URL", address.view());
                ++losses.noteFields;
            }
        }
    }
    const safe::SecretText totp = TextOf(login, u"totp");
    if (!totp.empty()) {
        AppendToNote(notes, u"TOTP", totp.view());
        ++losses.noteFields;
    }
    TakeCustomFields(item, &notes, losses);
    return KeePassEntry(item.line, TextOf(&item, u"name"), TextOf(login, u"username"),
                        TextOf(login, u"password"), std::move(url), std::move(notes));
}

ImportedEntry NoteEntry(const JsonValue& item, ImportLosses& losses) {
    ImportedEntry entry;
    entry.line = item.line;
    // Set while code stays empty, so the entry states that it has no code instead of leaving the
    // question open.
    entry.hasCode = true;
    entry.typeIndex = kWebsite;
    safe::SecretText notes = TextOf(&item, u"notes");
    TakeCustomFields(item, &notes, losses);
    // Website's fields in order: title, address, user name, password, note. The note is moved, so
    // it must be complete by now.
    entry.values = {TextOf(&item, u"name"), {}, {}, {}, std::move(notes)};
    return entry;
}

ImportedEntry CardEntry(const JsonValue& item, ImportLosses& losses) {
    const JsonValue* card = item.Find(u"card");
    // The slash needs both parts: "4" and "2027" give "4/2027", while a month or a year alone
    // stands as it is. The month is not padded to two digits.
    safe::SecretText expires = TextOf(card, u"expMonth");
    const safe::SecretText year = TextOf(card, u"expYear");
    if (!year.empty()) {
        if (!expires.empty()) {
            expires.push_back(u'/');
        }
        expires.append(year.view());
    }
    ImportedEntry entry;
    entry.line = item.line;
    entry.hasCode = true;
    entry.typeIndex = kCreditCard;
    // Title, number, holder, expiry, security code, PIN.
    entry.values = {TextOf(&item, u"name"),          TextOf(card, u"number"),
                    TextOf(card, u"cardholderName"), std::move(expires),
                    TextOf(card, u"code"),           {}};
    // The card type has no field for the brand and no note, so both are only counted; custom
    // fields are counted the same way below.
    CountDropped({TextOf(card, u"brand"), TextOf(&item, u"notes")}, losses);
    TakeCustomFields(item, nullptr, losses);
    return entry;
}

ImportedEntry IdentityEntry(const JsonValue& item, ImportLosses& losses) {
    const JsonValue* identity = item.Find(u"identity");
    safe::SecretText number = TextOf(identity, u"passportNumber");
    safe::SecretText licence = TextOf(identity, u"licenseNumber");
    // The passport number comes first and the licence steps in only when there is none. With both
    // present the licence stays in its variable and is counted as dropped below.
    if (number.empty()) {
        number = std::move(licence);
        licence = safe::SecretText();  // taken as the number: nothing of it is lost
    }
    ImportedEntry entry;
    entry.line = item.line;
    entry.hasCode = true;
    entry.typeIndex = kIdDocument;
    // Title, number, name, issued by, issued, expires.
    entry.values = {TextOf(&item, u"name"),
                    std::move(number),
                    Joined({TextOf(identity, u"title"), TextOf(identity, u"firstName"),
                            TextOf(identity, u"middleName"), TextOf(identity, u"lastName")}),
                    {},
                    {},
                    {}};
    // Counts by member, not by meaning: an address with one street line, a city and a country adds
    // 3. The passport number is not listed because, when present, it is always kept.
    CountDropped(
        {std::move(licence), TextOf(identity, u"ssn"), TextOf(identity, u"email"),
         TextOf(identity, u"phone"), TextOf(identity, u"company"), TextOf(identity, u"username"),
         TextOf(identity, u"address1"), TextOf(identity, u"address2"),
         TextOf(identity, u"address3"), TextOf(identity, u"city"), TextOf(identity, u"state"),
         TextOf(identity, u"postalCode"), TextOf(identity, u"country"), TextOf(&item, u"notes")},
        losses);
    TakeCustomFields(item, nullptr, losses);
    return entry;
}

}  // namespace

// Every check that can refuse the whole file comes before the loop, so batch is unchanged when
// this returns false. Otherwise results are added to what batch already holds.
bool ReadBitwardenJsonImport(std::string_view text, ImportBatch& batch, std::string& error) {
    JsonValue document;
    if (!ParseJson(text, document, error)) {
        return false;
    }
    // Only a boolean true refuses the file; a missing member or one of another kind lets it
    // through to the check for items.
    if (const JsonValue* encrypted = document.Find(u"encrypted");
        encrypted != nullptr && encrypted->kind == JsonValue::Kind::kBool && encrypted->boolean) {
        error = "is an encrypted Bitwarden export; export it unencrypted and import it again";
        return false;
    }
    const JsonValue* items = document.Find(u"items");
    if (items == nullptr || items->kind != JsonValue::Kind::kArray) {
        error = "holds no \"items\" array";
        return false;
    }
    std::set<std::u16string> folders;
    for (const JsonValue& item : items->items) {
        const JsonValue* type = item.Find(u"type");
        // A missing type or one that is no number becomes 0, which matches no kind, so the item is
        // skipped with a problem.
        const double kind =
            type != nullptr && type->kind == JsonValue::Kind::kNumber ? type->number : 0;
        if (kind == kLoginItem) {
            batch.entries.push_back(LoginEntry(item, batch.losses));
        } else if (kind == kNoteItem) {
            batch.entries.push_back(NoteEntry(item, batch.losses));
        } else if (kind == kCardItem) {
            batch.entries.push_back(CardEntry(item, batch.losses));
        } else if (kind == kIdentityItem) {
            batch.entries.push_back(IdentityEntry(item, batch.losses));
        } else {
            batch.skipped.push_back({item.line, "an item of a kind no type here holds"});
            // A skipped item counts towards neither folders nor history, since no entry was made
            // from it.
            continue;
        }
        const safe::SecretText folder = TextOf(&item, u"folderId");
        if (!folder.empty()) {
            // The set keeps each folder id once: three entries in two folders count as 2 groups,
            // which is why the sum is taken after the loop.
            folders.insert(std::u16string(folder.view()));
        }
        if (const JsonValue* history = item.Find(u"passwordHistory");
            history != nullptr && history->kind == JsonValue::Kind::kArray) {
            batch.losses.history += history->items.size();
        }
    }
    batch.losses.groups += folders.size();
    // True even when the array was empty or every item was skipped; the caller learns that from
    // batch.
    return true;
}

}  // namespace exchange
