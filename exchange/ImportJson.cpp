// SPDX-License-Identifier: GPL-3.0-or-later
// Entries from JSON as export writes it (also the input of add --json and edit --json).
#include <cmath>

#include "exchange/Import.h"
#include "exchange/Text.h"

namespace exchange {
namespace {

// Builds entries from parsed JSON, either one object at a time or from a whole document. An
// entry's type is settled first, from its index, else its name, else the caller's fallback,
// because the number of values is checked against that type. Each failure leaves a message in
// problem; the document reader turns it into a skipped item and goes on, and fails as a whole only
// when the text does not parse or has no array of entries.
int TypeOf(const JsonValue& object, const ImportTypes& types, int fallbackType,
           std::string& problem) {
    if (const JsonValue* index = object.Find(u"typeIndex")) {
        const double number = index->number;
        // With 5 types, 4 passes while 5, -1 and 2.5 are refused, so the cast to int below loses
        // nothing.
        if (index->kind != JsonValue::Kind::kNumber || number < 0 || std::floor(number) != number ||
            number >= static_cast<double>(types.store.TypeCount())) {
            problem = "\"typeIndex\" names no type";
            return -1;
        }
        return static_cast<int>(number);
    }
    if (const JsonValue* name = object.Find(u"type")) {
        const int found =
            name->kind == JsonValue::Kind::kString ? types.findType(name->text.view()) : -1;
        if (found < 0) {
            problem = "\"type\" names no type";
        }
        return found;
    }
    // A negative fallback means there is none. It serves only entries that name no type at all; a
    // bad index or name is an error.
    if (fallbackType < 0) {
        problem = "the entry names no type (\"typeIndex\" or \"type\")";
    }
    return fallbackType;
}

}  // namespace

// The caller must pass a fallbackType that is negative or a valid index, as it reaches TypeAt
// unchecked. After a false return entry may be partly filled and must not be used.
bool EntryFromJson(const JsonValue& object, const ImportTypes& types, int fallbackType,
                   ImportedEntry& entry, std::string& problem) {
    entry = ImportedEntry();
    entry.line = object.line;
    if (object.kind != JsonValue::Kind::kObject) {
        problem = "not an entry object";
        return false;
    }
    entry.typeIndex = TypeOf(object, types, fallbackType, problem);
    if (entry.typeIndex < 0) {
        return false;
    }
    if (const JsonValue* code = object.Find(u"code")) {
        if (code->kind != JsonValue::Kind::kString) {
            problem = "\"code\" is not a string";
            return false;
        }
        entry.hasCode = true;
        entry.code = code->text;
    }
    const JsonValue* fields = object.Find(u"fields");
    if (fields == nullptr || fields->kind != JsonValue::Kind::kArray) {
        problem = "the entry has no \"fields\" array";
        return false;
    }
    // Both forms may be mixed in one array: "a" and {"value": "a"} give the same value, and other
    // members of the object are ignored.
    for (const JsonValue& field : fields->items) {
        const JsonValue* value =
            field.kind == JsonValue::Kind::kObject ? field.Find(u"value") : &field;
        if (value == nullptr || value->kind != JsonValue::Kind::kString) {
            problem = "a field is neither a string nor an object with a string \"value\"";
            return false;
        }
        entry.values.push_back(value->text);
    }
    const model::EntryType& type = types.store.TypeAt(static_cast<std::size_t>(entry.typeIndex));
    // The count must match exactly, since values belong to the type's fields by position alone.
    if (entry.values.size() != static_cast<std::size_t>(type.fieldCount)) {
        problem = "the type has " + std::to_string(type.fieldCount) + " fields, not " +
                  std::to_string(entry.values.size());
        return false;
    }
    return true;
}

bool ReadJsonImport(std::string_view text, const ImportTypes& types, ImportBatch& batch,
                    std::string& error) {
    JsonValue document;
    if (!ParseJson(text, document, error)) {
        return false;
    }
    // A bare array at the top is taken as the entries themselves.
    const JsonValue* entries = &document;
    if (document.kind == JsonValue::Kind::kObject) {
        entries = document.Find(u"entries");
    }
    if (entries == nullptr || entries->kind != JsonValue::Kind::kArray) {
        error = "holds no \"entries\" array";
        return false;
    }
    for (const JsonValue& item : entries->items) {
        ImportedEntry entry;
        std::string problem;
        // No fallback is given here, so each item has to name its own type.
        if (EntryFromJson(item, types, -1, entry, problem)) {
            batch.entries.push_back(std::move(entry));
        } else {
            batch.skipped.push_back({item.line, problem});
        }
    }
    return true;
}

}  // namespace exchange
