// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's list with many entries: FillEntryList, a switch of the type box and a
// keystroke in the search box, on the offscreen platform, painting included; and the search's
// test of every entry on its own.
#include "app/CMainDialog.h"
#include "app/EntrySearch.h"
#include "app/MainWindowParts.h"
#include "appearance/AppSettings.h"
#include "form_record/SettingsFormRecord.h"
#include "model/EntryStore.h"
#include "model/SafeDocument.h"
#include "platform/Dialog.h"
#include "platform/DropList.h"
#include "platform/QtPlatform.h"
#include "settings/LanguagePack.h"

#include <QApplication>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>

namespace {

app::CMainDialog* gMain = nullptr;
model::EntryStore* gStore = nullptr;
int gAllTypes = 0;  // the type box's item for all types, selected by the start-up

// Fills the store with count entries of mixed types, realistic titles and every field filled.
void FillStore(std::size_t count) {
    gStore->Clear();
    gStore->Reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        model::Entry entry = gStore->MakeEntry(i % gStore->TypeCount());
        const std::string digits = std::to_string(i);
        const std::u16string number(digits.begin(), digits.end());
        const std::u16string title = u"Entry number " + std::u16string(1, u'A' + i % 26) + number;
        entry.values.Set(0, title);
        for (std::size_t field = 1; field < entry.values.size(); ++field) {
            entry.values.Set(field, u"value " + number + u" of a field, some words long");
        }
        if (i % 7 == 0) {
            entry.SetCode(u"1234");
        }
        gStore->Append(std::move(entry));
    }
}

// Puts the type box back on all types, as the start-up leaves it.
void ShowAllTypes() {
    auto* box = gMain->ControlAs<platform::DropList>(1021);
    box->setCurrentIndex(gAllTypes);
    Q_EMIT box->activated(gAllTypes);
    QCoreApplication::processEvents();
}

void FillEntryList(benchmark::State& state) {
    FillStore(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        gMain->FillEntryList();
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FillEntryList)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

// The user picks another item in the type box: one type, then all types, and so on.
void TypeBoxSwitch(benchmark::State& state) {
    FillStore(static_cast<std::size_t>(state.range(0)));
    auto* box = gMain->ControlAs<platform::DropList>(1021);
    const int all = box->currentIndex();
    const int one = all == 0 ? 1 : 0;
    bool toOne = true;
    for (auto _ : state) {
        const int index = toOne ? one : all;
        toOne = !toOne;
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(TypeBoxSwitch)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One keystroke in the search box: the user types a word and takes it back again, one letter
// at a time. Every text matches every title ("Entry number ..."), so each keystroke fills the
// whole list: the worst case.
void SearchKeystrokeAllFound(benchmark::State& state) {
    FillStore(static_cast<std::size_t>(state.range(0)));
    ShowAllTypes();
    auto* search = gMain->ControlAs<QLineEdit>(1090);
    const QString word = QStringLiteral("number");
    int step = 0;
    for (auto _ : state) {
        // 1 to 6 letters and back: n, nu, ..., number, numbe, ..., nu, n, nu, ...
        const int phase = step++ % 10;
        const int length = phase < 6 ? phase + 1 : 10 - phase;
        search->setText(word.left(length));
        QCoreApplication::processEvents();
    }
    search->clear();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SearchKeystrokeAllFound)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The dearest keystroke: Backspace after a letter that had left few rows, so that every entry
// is shown again.
void SearchKeystrokeBackToAll(benchmark::State& state) {
    FillStore(static_cast<std::size_t>(state.range(0)));
    ShowAllTypes();
    auto* search = gMain->ControlAs<QLineEdit>(1090);
    for (auto _ : state) {
        state.PauseTiming();
        search->setText(QStringLiteral("number q"));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        search->setText(QStringLiteral("number "));
        QCoreApplication::processEvents();
    }
    search->clear();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SearchKeystrokeBackToAll)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One keystroke that narrows to a few rows: every value of every entry is looked through.
void SearchKeystrokeFewFound(benchmark::State& state) {
    FillStore(static_cast<std::size_t>(state.range(0)));
    ShowAllTypes();
    auto* search = gMain->ControlAs<QLineEdit>(1090);
    const QString texts[] = {QStringLiteral("Q12"), QStringLiteral("Q123")};
    int step = 0;
    for (auto _ : state) {
        search->setText(texts[step++ % 2]);
        QCoreApplication::processEvents();
    }
    search->clear();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SearchKeystrokeFewFound)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The search's test alone over every entry, with a text found nowhere: each value is read.
void SearchMatchOnly(benchmark::State& state) {
    FillStore(static_cast<std::size_t>(state.range(0)));
    const app::EntrySearch search(QStringLiteral("zqx"));
    for (auto _ : state) {
        std::size_t found = 0;
        for (const model::Entry& entry : gStore->entries()) {
            found += search.Matches(entry) ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SearchMatchOnly)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Runs the benchmarks inside the main window's modal run, once its start-up step is done; the
// start-up's file choice is answered with Create New File.
class BenchmarkRunner final : public platform::ModalRunner {
  public:
    [[nodiscard]] int RunModal(platform::Dialog& dialog) override {
        if (dialog.TemplateId() != 102) {
            dialog.EndDialog(-200);
            return -200;
        }
        dialog.show();
        while (gMain->startupPending()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        gAllTypes = gMain->typeIndex();
        benchmark::RunSpecifiedBenchmarks();
        dialog.EndDialog(platform::kDialogOk);
        return 1;
    }
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir settingsFolder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());

    BenchmarkRunner runner;
    platform::QtMessageBoxes messages;
    platform::QtFileChooser files;
    settings_file::FileSettingsStore settingsStore;
    platform::ResourcePackLoader packLoader;
    platform::QtInputPanel inputPanel;
    platform::QtProcess process;
    const platform::Services services{runner,     messages,   files,  settingsStore,
                                      packLoader, inputPanel, process};
    settings::LanguagePack pack(services);
    appearance::AppSettings appSettings(settingsStore, pack, settingsFolder.path());
    model::SafeDocument document;
    model::EntryStore& store = document.store();
    form_record::SettingsFormRecord formRecord;
    app::MainWindowParts parts({services, pack, appSettings}, document, formRecord, QString());
    app::CMainDialog& main = parts.window();
    gMain = &main;
    gStore = &store;
    (void)main.DoModal();
    benchmark::Shutdown();
    return 0;
}
