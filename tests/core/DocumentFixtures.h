// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "StoreFixtures.h"
#include "StrongFixtures.h"
#include "TempFolder.h"
#include "model/SafeDocument.h"
#include "model/SafeForm.h"
#include "tests/records/MemoryFormRecord.h"

namespace testing_support {

// Answers password prompts from a list, one answer per prompt, and counts the prompts; no
// answer is left: the prompt is cancelled.
class ScriptedPasswords final {
  public:
    explicit ScriptedPasswords(std::vector<std::u16string> answers = {})
        : answers_(std::move(answers)) {}

    [[nodiscard]] model::AskSecret Asker() {
        return [this](const model::SecretRequest& request, safe::SecretText& secret) {
            requests.push_back(request);
            if (next_ >= answers_.size()) {
                return false;
            }
            secret.assign(answers_[next_++]);
            return true;
        };
    }

    std::vector<model::SecretRequest> requests;

  private:
    std::vector<std::u16string> answers_;
    std::size_t next_ = 0;
};

// A test that works with safe documents in a fresh folder, with cheap strong keys and the
// numbered pack's types.
class DocumentTest : public testing::Test {
  protected:
    [[nodiscard]] std::filesystem::path File() const { return folder_ / "safe.vlt"; }

    // A new document with the types built.
    static model::SafeDocument& Prepare(model::SafeDocument& document) {
        document.store().BuildDefaultTypes(NumberedPack(u"us"));
        return document;
    }
    // Appends an entry of the first type titled title.
    static void Add(model::SafeDocument& document, std::u16string_view title,
                    std::u16string_view code = {}) {
        document.store().Append(FilledEntry(document.store(), 0, {title}, code));
    }
    // Writes a safe with the titles: strong with a password, else legacy as the form says.
    void WriteSafe(model::SafeForm form, const std::vector<std::u16string_view>& titles,
                   std::u16string_view password = u"pw") {
        model::SafeDocument document(folder_.environment());
        Prepare(document);
        document.SetPath(File());
        if (form != model::SafeForm::kStrong) {
            document.MoveToLegacyForm(true);
        }
        if (form == model::SafeForm::kStrong || form == model::SafeForm::kJwcc) {
            document.SetPassword(safe::SecretText(password));
        }
        for (const std::u16string_view title : titles) {
            Add(document, title, form == model::SafeForm::kJwnc ? u"code" : u"");
        }
        ASSERT_EQ(document.Save({}), model::SafeResult::kSaved);
        ASSERT_EQ(model::FormOfFile(File()), form);
    }
    // Opens the file into document with the password (when it asks for one).
    [[nodiscard]] model::SafeResult OpenWith(model::SafeDocument& document,
                                             std::u16string_view password = u"pw",
                                             model::FormRecord* record = nullptr) {
        ScriptedPasswords passwords({std::u16string(password)});
        model::OpenOptions options;
        options.askSecret = passwords.Asker();
        options.record = record;
        return Prepare(document).Open(File(), options);
    }

    TempFolder folder_;
};

}  // namespace testing_support
