// SPDX-License-Identifier: GPL-3.0-or-later
// What the user sees when the program starts on a large protected legacy safe named on its
// command line, on the offscreen platform: the time from the program's start to its login being
// mapped, and the time from Return in the login, typed after a second, to the main window's
// list painted with every entry. The program runs whole (its application object, main window,
// start-up step and login); only the modal seam is driven, as a user would.
#include "BenchStores.h"
#include "app/CSafeApp.h"
#include "platform/Dialog.h"
#include "platform/DialogUnits.h"
#include "platform/FileChooser.h"
#include "platform/MessageBoxes.h"
#include "platform/ModalRunner.h"
#include "platform/QtPlatform.h"
#include "platform/ReportList.h"
#include "platform/ResourcePackLoader.h"
#include "res/LoginDialogTemplate.h"
#include "res/MainDialogTemplate.h"
#include "settings_file/SettingsKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSettings>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMainWindowTemplate = 102;
constexpr int kLoginTemplate = 148;
// The user's pause between the login appearing and Return.
constexpr int kTypingMs = 1000;
// An iteration that takes longer than this has gone wrong.
constexpr auto kGiveUp = std::chrono::seconds(120);

// The time between two moments in milliseconds.
double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The user at the program's modal seam: the main window runs its event loop here, the login is
// run by the program's own runner and answered from its events; anything else asked fails the
// iteration.
class User final : public QObject,
                   public platform::ModalRunner,
                   public platform::MessageBoxes,
                   public platform::FileChooser {
  public:
    // What the user does once the login is painted.
    enum class Answer { kEscape, kPasswordAfterASecond };

    // The moments of one start of the program; those that did not come are empty.
    struct Moments {
        Clock::time_point start;
        std::optional<Clock::time_point> loginShown;    // the dialog's show event
        std::optional<Clock::time_point> loginExposed;  // its window mapped
        std::optional<Clock::time_point> loginPainted;  // its first paint done
        std::optional<Clock::time_point> returnPressed;
        std::optional<Clock::time_point> loginClosed;  // its modal run returned
        std::optional<Clock::time_point> rowsAdded;    // the list given every row
        std::optional<Clock::time_point> listPainted;  // the list's first paint with every row
    };

    // Readies the user for one start of the program on a safe of this many entries.
    void Begin(Answer answer, int entries) {
        answer_ = answer;
        entries_ = entries;
        failure_.clear();
        loginDone_ = false;
        moments_ = Moments{};
        moments_.start = Clock::now();
    }
    // Why the start did not go as a user's would; empty when it did.
    [[nodiscard]] const std::string& failure() const { return failure_; }
    // The moments of the last start.
    [[nodiscard]] const Moments& moments() const { return moments_; }

    [[nodiscard]] int RunModal(platform::Dialog& dialog) override {
        if (dialog.TemplateId() == kMainWindowTemplate) {
            return RunMainWindow(dialog);
        }
        if (dialog.TemplateId() == kLoginTemplate && login_ == nullptr && !loginDone_) {
            return RunLogin(dialog);
        }
        Fail("unexpected dialog " + std::to_string(dialog.TemplateId()));
        dialog.EndDialog(platform::kDialogCancel);
        return platform::kDialogCancel;
    }
    [[nodiscard]] int Show(const platform::MessageRequest& request) override {
        Fail("unexpected message: " + request.text.toStdString());
        return platform::kAnswerCancel;
    }
    [[nodiscard]] std::optional<QString> ChooseOpen(const platform::FileRequest&) override {
        Fail("unexpected file chooser");
        return std::nullopt;
    }
    [[nodiscard]] std::optional<QString> ChooseSave(const platform::FileRequest&) override {
        Fail("unexpected file chooser");
        return std::nullopt;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const Clock::time_point now = Clock::now();
        if (login_ != nullptr && watched == login_) {
            if (event->type() == QEvent::Show && !moments_.loginShown) {
                moments_.loginShown = now;
                if (QWindow* window = login_->windowHandle(); window != nullptr) {
                    window->installEventFilter(this);
                }
            } else if (event->type() == QEvent::Paint && !loginPaintSeen_) {
                loginPaintSeen_ = true;
                // Runs once the paint is done and the event loop is free again.
                QMetaObject::invokeMethod(this, &User::LoginPainted, Qt::QueuedConnection);
            }
        } else if (login_ != nullptr && watched == login_->windowHandle() &&
                   event->type() == QEvent::Expose && !moments_.loginExposed) {
            moments_.loginExposed = now;
        } else if (list_ != nullptr && watched == list_->viewport() &&
                   event->type() == QEvent::Paint && moments_.returnPressed && !listPaintSeen_ &&
                   list_->RowCount() == entries_) {
            listPaintSeen_ = true;
            QMetaObject::invokeMethod(this, &User::ListPainted, Qt::QueuedConnection);
        }
        return false;
    }

  private:
    void Fail(const std::string& why) {
        if (failure_.empty()) {
            failure_ = why;
        }
    }

    // Shows the main window and lets its event loop run until the user has seen what is timed.
    int RunMainWindow(platform::Dialog& dialog) {
        list_ = dialog.ControlAs<platform::ReportList>(res::main_dialog::kEntryList);
        listPaintSeen_ = false;
        list_->viewport()->installEventFilter(this);
        const QMetaObject::Connection rows =
            connect(list_->model(), &QAbstractItemModel::rowsInserted, this, [this] {
                if (moments_.returnPressed && !moments_.rowsAdded &&
                    list_->RowCount() == entries_) {
                    moments_.rowsAdded = Clock::now();
                }
            });
        dialog.show();
        const Clock::time_point deadline = Clock::now() + kGiveUp;
        while (dialog.IsRunning() && failure_.empty() && !Done()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            if (Clock::now() > deadline) {
                Fail("timed out");
            }
        }
        if (!Done()) {
            Fail("the start ended before the login was answered");
        }
        disconnect(rows);
        list_->viewport()->removeEventFilter(this);
        list_ = nullptr;
        dialog.EndDialog(platform::kDialogOk);
        return platform::kDialogOk;
    }

    // The login, run as the program runs it; the user acts on its events.
    int RunLogin(platform::Dialog& dialog) {
        login_ = &dialog;
        loginPaintSeen_ = false;
        dialog.installEventFilter(this);
        const int result = platform::QtModalRunner().RunModal(dialog);
        moments_.loginClosed = Clock::now();
        dialog.removeEventFilter(this);
        if (QWindow* window = dialog.windowHandle(); window != nullptr) {
            window->removeEventFilter(this);
        }
        login_ = nullptr;
        loginDone_ = true;
        return result;
    }

    [[nodiscard]] bool Done() const {
        // Back in the main window's loop after the login, the start-up step has returned.
        return answer_ == Answer::kEscape ? loginDone_ : moments_.listPainted.has_value();
    }

    void LoginPainted() {
        moments_.loginPainted = Clock::now();
        if (answer_ == Answer::kEscape) {
            PressKey(Qt::Key_Escape);
        } else {
            QTimer::singleShot(kTypingMs, this, &User::TypePasswordAndReturn);
        }
    }

    void TypePasswordAndReturn() {
        if (login_ == nullptr) {
            Fail("the login closed by itself");
            return;
        }
        login_->ControlAs<QLineEdit>(res::login::kPasswordField)
            ->setText(QString::fromStdU16String(std::u16string(bench::ProtectedPassword().view())));
        moments_.returnPressed = Clock::now();
        PressKey(Qt::Key_Return);
    }

    // A key pressed and let go in the login's focused control, as the keyboard sends it.
    void PressKey(Qt::Key key) {
        if (login_ == nullptr) {
            return;
        }
        QWidget* target = login_->focusWidget() != nullptr ? login_->focusWidget() : login_;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
    }

    void ListPainted() { moments_.listPainted = Clock::now(); }

    Answer answer_ = Answer::kEscape;
    int entries_ = 0;
    std::string failure_;
    Moments moments_;
    platform::Dialog* login_ = nullptr;
    bool loginDone_ = false;
    bool loginPaintSeen_ = false;
    platform::ReportList* list_ = nullptr;
    bool listPaintSeen_ = false;
};

// Starts the program on the safe as main() does, with the user at its modal seam (the user is
// one of the services); false (and the benchmark stopped) when the start did not go as the
// user's would.
bool StartProgram(benchmark::State& state, User& user, const platform::Services& services,
                  User::Answer answer) {
    const auto entries = static_cast<std::size_t>(state.range(0));
    const std::filesystem::path file = bench::ProtectedSafeOf(entries);
    user.Begin(answer, static_cast<int>(entries));
    {
        app::CSafeApp program(services, {QString::fromStdString(file.string())});
        static_cast<void>(program.InitInstance());
    }
    if (!user.failure().empty()) {
        state.SkipWithError(user.failure().c_str());
        return false;
    }
    return true;
}

// From the start of the program to its login mapped, beside the login's show event and the end
// of its first paint; the user presses Escape at once (the body's reading is then waited for
// outside the time).
void BM_StartToLoginShown(benchmark::State& state, User& user, const platform::Services& services) {
    for (auto _ : state) {
        if (!StartProgram(state, user, services, User::Answer::kEscape)) {
            break;
        }
        const User::Moments& moments = user.moments();
        if (!moments.loginShown || !moments.loginExposed || !moments.loginPainted) {
            state.SkipWithError("the login was not shown, mapped and painted");
            break;
        }
        state.counters["shown_ms"] = Milliseconds(moments.start, *moments.loginShown);
        state.counters["painted_ms"] = Milliseconds(moments.start, *moments.loginPainted);
        state.SetIterationTime(Milliseconds(moments.start, *moments.loginExposed) / 1000.0);
    }
}

// From Return in the login, a second after it was painted, to the main window's list painted
// with every entry; beside it, from Return to the login closed and to the list given its rows.
void BM_ReturnToPaintedList(benchmark::State& state, User& user,
                            const platform::Services& services) {
    for (auto _ : state) {
        if (!StartProgram(state, user, services, User::Answer::kPasswordAfterASecond)) {
            break;
        }
        const User::Moments& moments = user.moments();
        if (!moments.loginClosed || !moments.rowsAdded) {
            state.SkipWithError("the login did not close or the list was not filled");
            break;
        }
        state.counters["closed_ms"] = Milliseconds(*moments.returnPressed, *moments.loginClosed);
        state.counters["rows_ms"] = Milliseconds(*moments.returnPressed, *moments.rowsAdded);
        state.SetIterationTime(Milliseconds(*moments.returnPressed, *moments.listPainted) / 1000.0);
    }
}

// One start a repetition, each reading the whole file whatever part of it is timed; the median
// of a few repetitions is the figure (the first start of the process also loads the fonts).
void Starts(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(100000)
        ->Arg(1000000)
        ->Iterations(1)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

// Points the documents folder, where the backup copies go, into the run's folder: the program
// takes it from the desktop's user folders, which the configuration folder names.
void RedirectUserFolders(const std::filesystem::path& folder) {
    const std::filesystem::path config = folder / "config";
    std::filesystem::create_directories(config);
    std::ofstream(config / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << folder.string() << "\"\n";
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.string()));
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    const std::filesystem::path& folder = bench::Folder();
    RedirectUserFolders(folder);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(settings_file::kApplication));
    QApplication::setOrganizationName(QString::fromLatin1(settings_file::kOrganisation));
    QApplication::setFont(platform::DialogFont());
    benchmark::Initialize(&argc, argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString((folder / "settings").string()));

    User user;
    settings_file::FileSettingsStore settingsStore;
    platform::ResourcePackLoader packLoader;
    platform::QtInputPanel inputPanel;
    platform::QtProcess process;
    platform::Services services{user, user, user, settingsStore, packLoader, inputPanel, process};
    // Return first: the backup copies of a million entries that the other starts leave, a
    // gigabyte still being written out, would slow the next worker's copy and so the wait after
    // Return.
    benchmark::RegisterBenchmark("BM_ReturnToPaintedList", [&](benchmark::State& state) {
        BM_ReturnToPaintedList(state, user, services);
    })->Apply(Starts);
    benchmark::RegisterBenchmark("BM_StartToLoginShown", [&](benchmark::State& state) {
        BM_StartToLoginShown(state, user, services);
    })->Apply(Starts);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
