// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/app/MainWindowFixture.h"
#include "packs/PackNames.h"
#include "res/FileChoiceDialogTemplate.h"
#include "res/LoginDialogTemplate.h"

#include "model/StoreFile.h"
#include "platform/ReportList.h"
#include "safe/forms/Environment.h"

#include <QFile>

namespace testing_support {

// Sets up what a main window test needs, then drives the window from inside its own modal loop.
// Safe files are written straight through the model, and Run opens the window on the shared
// document and calls the test's body there. The environment goes onto that document first, because
// WriteSafe and WriteStrongSafe save with it later. The language pack is loaded here too, since
// type names and the setting for the remembered file are looked up in it.
MainWindowTest::MainWindowTest() {
    safe::Environment environment;
    environment.documentsFolder = QFile::encodeName(documents.path()).toStdString();
    // New safes with a password are strong: a cheap key derivation keeps the tests fast.
    environment.keyCost = safe::MinimalKeyCost();
    document.SetEnvironment(std::move(environment));
    EXPECT_TRUE(pack.LoadLanguagePack());
}

model::EntryStore MainWindowTest::StoreOf(const std::vector<SampleEntry>& entries) const {
    model::EntryStore written;
    // The default types must exist before the loop, because MakeEntry takes an index into them.
    written.BuildDefaultTypes([this](int number) { return pack.PackTextU16(number); });
    for (const SampleEntry& sample : entries) {
        model::Entry entry = written.MakeEntry(static_cast<std::size_t>(sample.type));
        // The shorter list decides: two values for an entry of three fields leave the third as
        // MakeEntry made it, and surplus values are dropped.
        for (std::size_t i = 0; i < sample.values.size() && i < entry.values.size(); ++i) {
            entry.values.Set(i, sample.values[i]);
        }
        entry.SetCode(sample.code);
        written.Append(entry);
    }
    return written;
}

QString MainWindowTest::WriteSafe(const QString& name, const std::vector<SampleEntry>& entries,
                                  const std::u16string& password) {
    const QString path = test.folder() + u'/' + name;
    // Zero means the save succeeded. A failure is reported but the path is still returned, so the
    // test goes on.
    EXPECT_EQ(model::SaveStore(StoreOf(entries), QFile::encodeName(path).toStdString(),
                               safe::SecretText(password), document.environment()),
              0);
    return path;
}

QString MainWindowTest::WriteStrongSafe(const QString& name,
                                        const std::vector<SampleEntry>& entries,
                                        const std::u16string& password) {
    const QString path = test.folder() + u'/' + name;
    EXPECT_EQ(model::SaveStrongStore(StoreOf(entries), QFile::encodeName(path).toStdString(),
                                     password, document.environment()),
              0);
    return path;
}

QByteArray MainWindowTest::ReadFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void MainWindowTest::RememberFile(const QString& path) {
    EXPECT_TRUE(test.settings.Write(pack.PackText(packs::Text::kLastSafeFileSetting), path));
}

void MainWindowTest::Run(const QString& commandLine,
                         const std::function<void(app::CMainDialog&)>& body,
                         const std::function<void(app::CMainDialog&)>& beforeStart) {
    app::MainWindowParts parts({test.services(), pack, appSettings}, document, formRecord,
                               commandLine);
    app::CMainDialog& main = parts.window();
    if (beforeStart) {
        beforeStart(main);
    }
    // Reset first, so that a window which ends during start-up leaves false rather than the
    // previous run's value.
    stillRunning = false;
    // The start-up steps were scripted before; the window's own step goes in front of them.
    test.ui.OnDialogFirst(102, [&](platform::Dialog& d) {
        ASSERT_TRUE(ProcessEventsUntil([&] { return !main.startupPending(); }));
        // The start-up may have ended the window already; the body is then skipped.
        if (!d.IsRunning()) {
            return;
        }
        body(main);
        // Must be read before the EndDialog below, which would otherwise hide whether the body
        // closed the window.
        stillRunning = d.IsRunning();
        if (d.IsRunning()) {
            d.EndDialog(1);
        }
    });
    (void)main.DoModal();
}

void MainWindowTest::RunEmpty(const std::function<void(app::CMainDialog&)>& body,
                              const std::function<void(app::CMainDialog&)>& beforeStart) {
    // Queued before Run, because the start-up asks while Run is still inside the modal loop.
    test.ui.OnDialog(res::file_choice::kTemplate.id, [](platform::Dialog& d) { Press(d, 2); });
    Run(QString(), body, beforeStart);
}

void MainWindowTest::AddUnsaved(app::CMainDialog& main, const char16_t* title) {
    model::Entry entry = store.MakeEntry(0);
    entry.values.Set(0, title);
    store.Append(entry);
    // The entry goes into the store behind the window's back, so the flag and the list are brought
    // up to date by hand.
    main.currentSafe().modified = 1;
    main.FillEntryList();
}

QStringList MainWindowTest::Rows(const app::CMainDialog& main) const {
    const auto* list = main.ControlAs<platform::ReportList>(1015);
    QStringList rows;
    for (int row = 0; row < list->RowCount(); ++row) {
        rows << list->Cell(row, 0) + u'|' + list->Cell(row, 1);
    }
    return rows;
}

void AnswerLogin(ScriptedUi& ui, const QString& password) {
    // The password is captured by value because the script runs after this function has returned.
    ui.OnDialog(res::login::kTemplate.id, [password](platform::Dialog& d) {
        Type(d, 1020, password);
        PressKey(d, Qt::Key_Return);
    });
}

}  // namespace testing_support
