// The main window's list with many entries: FillEntryList and a switch of the type box, on
// the offscreen platform, painting included.
#include "app/CMainDialog.h"
#include "appearance/AppSettings.h"
#include "model/EntryStore.h"
#include "platform/Dialog.h"
#include "platform/DropList.h"
#include "platform/QtPlatform.h"
#include "settings/LanguagePack.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>

namespace {

app::CMainDialog* gMain = nullptr;
model::EntryStore* gStore = nullptr;

// Fills the store with count entries of mixed types and realistic titles.
void FillStore(std::size_t count) {
    gStore->Clear();
    gStore->Reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        model::Entry entry = gStore->MakeEntry(i % gStore->TypeCount());
        const std::u16string title =
            u"Entry number " + std::u16string(1, u'A' + i % 26) +
            std::u16string(std::to_string(i).begin(), std::to_string(i).end());
        entry.values.front().assign(title);
        if (i % 7 == 0) {
            entry.code.assign(u"1234");
        }
        gStore->Append(std::move(entry));
    }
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
    platform::QtSettingsStore settingsStore;
    platform::ResourcePackLoader packLoader;
    platform::QtInputPanel inputPanel;
    platform::QtProcess process;
    const platform::Services services{runner,     messages,   files,  settingsStore,
                                      packLoader, inputPanel, process};
    settings::LanguagePack pack(services);
    appearance::AppSettings appSettings(settingsStore, pack, settingsFolder.path());
    model::EntryStore store;
    app::CMainDialog main({services, pack, appSettings}, store, QString());
    gMain = &main;
    gStore = &store;
    (void)main.DoModal();
    benchmark::Shutdown();
    return 0;
}
