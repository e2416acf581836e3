// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/CMainDialog.h"
#include "app/MainWindowParts.h"
#include "appearance/AppSettings.h"
#include "dialog_base/DialogContext.h"
#include "model/EntryStore.h"
#include "model/SafeDocument.h"
#include "model/SafeForm.h"
#include "packs/PackNames.h"
#include "settings/LanguagePack.h"
#include "tests/records/MemoryFormRecord.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TestPlatform.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace testing_support {

// One entry for a safe file a test writes: its type index, values and own code.
struct SampleEntry {
    int type;
    std::vector<std::u16string> values;
    std::u16string code;
};

// The main window as a user meets it: a fresh settings store, a documents folder (with the
// backup folder) in the environment of the test's own document, with cheap strong keys, and a
// folder for safe files of the test's own, the built packs, and the
// scripted seam for every dialog. A test writes safe files with the core, scripts what the
// start-up shows, then works the running window.
class MainWindowTest : public testing::Test {
  protected:
    MainWindowTest();
    // A store of the types of the language in force holding the entries.
    [[nodiscard]] model::EntryStore StoreOf(const std::vector<SampleEntry>& entries) const;

    // Writes a safe file in the test's folder with the core: the entries (of the types of the
    // language in force) protected by the password (or by the first code, or plain).
    QString WriteSafe(const QString& name, const std::vector<SampleEntry>& entries,
                      const std::u16string& password = u"");
    // The same in the strong form, protected by the (non-empty) password.
    QString WriteStrongSafe(const QString& name, const std::vector<SampleEntry>& entries,
                            const std::u16string& password);
    // The file's bytes.
    [[nodiscard]] static QByteArray ReadFile(const QString& path);
    // Stores the remembered safe file in the settings, as an earlier run would have left it.
    void RememberFile(const QString& path);
    // Starts the main window with the command line, lets the start-up timer run its step (the
    // dialogs it shows take the steps scripted before), then runs the body in the running window
    // and ends it; the main window's result, or nothing when the body ended it.
    // beforeStart, when given, works the window before it runs.
    void Run(const QString& commandLine, const std::function<void(app::CMainDialog&)>& body,
             const std::function<void(app::CMainDialog&)>& beforeStart = {});
    // Starts with no remembered file: the file choice of the start-up is answered with Create
    // New File, which gives an empty, unnamed safe; then runs the body as Run does.
    void RunEmpty(const std::function<void(app::CMainDialog&)>& body,
                  const std::function<void(app::CMainDialog&)>& beforeStart = {});
    // The texts of the list's rows, column 0 then column 1, one string a row.
    [[nodiscard]] QStringList Rows(const app::CMainDialog& main) const;
    // Gives the current safe an unsaved Login entry with the title, as Add would.
    void AddUnsaved(app::CMainDialog& main, const char16_t* title);
    // A pack text of the language in force, by number and by name.
    [[nodiscard]] QString Text(int number) const { return pack.PackText(number); }
    [[nodiscard]] QString Text(packs::Text text) const { return pack.PackText(text); }

    TestPlatform test;
    QTemporaryDir documents;
    settings::LanguagePack pack{test.services()};
    model::SafeDocument document;
    model::EntryStore& store = document.store();
    MemoryFormRecord formRecord;
    appearance::AppSettings appSettings{test.settings, pack, test.folder()};
    // Whether the last Run's window was still running when its body ended.
    bool stillRunning = false;
};

// Answers the login dialog with a password and Enter.
void AnswerLogin(ScriptedUi& ui, const QString& password);

}  // namespace testing_support
