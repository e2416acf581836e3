// SPDX-License-Identifier: GPL-3.0-or-later
#include "appearance/AppSettings.h"
#include "model/StoreFile.h"
#include "packs/PackNames.h"
#include "res/BusyDialogTemplate.h"
#include "res/FileChangedDialogTemplate.h"
#include "safe/files/BackupEnvironment.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/support/ScriptedUi.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

#include <gtest/gtest.h>

namespace {

using testing_support::AnswerLogin;
using testing_support::Press;
using testing_support::ProcessEventsUntil;
using testing_support::RunMenuCommand;
using testing_support::SampleEntry;

// A save over a safe file that another program changed since it was opened.
class ChangedOnDisk : public testing_support::MainWindowTest {
  protected:
    // Each backup copy gets a name of its own: the clock moves a second at every reading.
    ChangedOnDisk() {
        // Takes the document's environment as it is and replaces the clock alone, so files still
        // go to the fixture's folders.
        safe::Environment ticking = document.environment();
        ticking.clock = [this] {
            const int tick = ticks_++;
            // Reading number 75 gives minute 1 and second 15. The minute stays below 60 for the
            // first 3600 readings, far more than a test needs.
            return safe::LocalTime{2026, 1, 1, 10, tick / 60, tick % 60};
        };
        document.SetEnvironment(std::move(ticking));
    }

    // Opens the shared safe, lets ours change the entries in memory, then writes the other
    // program's entries to the file and saves, answering the question with the button (after
    // scripting what the answer shows next); after looks at the window then.
    void SaveOverAChange(int button, const std::vector<SampleEntry>& theirs,
                         const std::function<void(app::CMainDialog&)>& ours,
                         const std::function<void()>& next = {},
                         const std::function<void(app::CMainDialog&)>& after = {},
                         const std::u16string& theirPassword = u"pw") {
        // The two entries are the common starting point from which both sides then differ.
        path = WriteStrongSafe(QStringLiteral("shared.vlt"),
                               {{1, {u"one"}, u""}, {1, {u"two"}, u""}}, u"pw");
        RememberFile(path);
        AnswerLogin(test.ui, QStringLiteral("pw"));
        Run(QString(), [&](app::CMainDialog& main) {
            // Our edit comes before the other program's write, as it would for a user who works on
            // while the file changes underneath.
            ours(main);
            // The edits go straight into the store, past the window, so the mark for unsaved
            // changes is set by hand.
            main.currentSafe().modified = 1;
            (void)WriteStrongSafe(QStringLiteral("shared.vlt"), theirs, theirPassword);
            // Taken after their write and before our save, so a test can prove byte for byte that
            // the save left their file alone.
            theirBytes = ReadFile(path);
            test.ui.OnDialog(res::file_changed::kTemplate.id, [&](platform::Dialog& d) {
                EXPECT_EQ(d.windowTitle(), Text(packs::Text::kSafeChangedTitle));
                // Buttons 1 to 4: Merge, Cancel, Save As, Overwrite.
                constexpr int kButtonTexts[] = {0, packs::Number(packs::Text::kMergeButton),
                                                packs::Number(packs::Text::kChangedCancelButton),
                                                packs::Number(packs::Text::kSaveAsButton),
                                                packs::Number(packs::Text::kOverwriteButton)};
                // Entry 0 of the table is a filler, as the buttons count from 1: button 3 is
                // compared with the text for Save As. This guards against a test that presses
                // another button than it means to.
                EXPECT_EQ(d.ControlText(button), Text(kButtonTexts[button]));
                // Must run before the press, because the press leads straight to the message or
                // file chooser that next has to script.
                if (next) {
                    next();
                }
                Press(d, button);
            });
            RunMenuCommand(main, packs::Command::kSave);
            // Runs when the save has returned but the window is still open. Both callbacks may be
            // left out, and calling an empty std::function would throw.
            if (after) {
                after(main);
            }
        });
    }
    // Appends an entry to the current safe, as Add would.
    void Append(const char16_t* title) {
        // Does not set the modified flag; whoever calls it must do so before saving.
        model::Entry entry = store.MakeEntry(1);
        entry.values.Set(0, title);
        store.Append(entry);
    }
    // The titles of the entries in a strong safe file with password "pw".
    QStringList TitlesIn(const QString& file) {
        // Reads into a store of its own, so the entries in the window's store are not disturbed.
        model::EntryStore read;
        read.BuildDefaultTypes([this](int number) { return pack.PackTextU16(number); });
        // Accepts a strong file with this one password, so each use also checks the form and the
        // password of what was saved.
        EXPECT_EQ(model::LoadStrongStore(read, QFile::encodeName(file).toStdString(), u"pw"), 0);
        QStringList titles;
        for (const model::Entry& entry : read.entries()) {
            titles << QString::fromStdU16String(std::u16string(entry.values.front()));
        }
        return titles;
    }

    // Set by SaveOverAChange or by the test itself; it still names the shared safe after the
    // window has closed.
    QString path;
    QByteArray theirBytes;

  private:
    // Atomic, so two readings cannot get the same number even if they come from different threads.
    std::atomic<int> ticks_ = 0;
};

// Both sides start from "one" and "two" and each adds one entry, so the merge must give four.
TEST_F(ChangedOnDisk, MergeKeepsBothSidesAdditionsAndSaysSo) {
    SaveOverAChange(
        1, {{1, {u"one"}, u""}, {1, {u"two"}, u""}, {1, {u"theirs"}, u""}},
        [this](app::CMainDialog&) { Append(u"ours"); },
        [this] {
            test.ui.OnMessage(platform::kAnswerOk, [this](const platform::MessageRequest& r) {
                EXPECT_EQ(r.text, Text(packs::Text::kMerged));
            });
        },
        [this](app::CMainDialog& main) {
            EXPECT_EQ(main.currentSafe().modified, 0);
            EXPECT_EQ(Rows(main).size(), 4) << "the list shows the merged entries";
        });
    // Looks at the file as well as the list, since the merge has to reach the disk. The order of
    // the entries is left open here.
    const QStringList titles = TitlesIn(path);
    EXPECT_EQ(titles.size(), 4);
    EXPECT_TRUE(titles.contains(QStringLiteral("ours")));
    EXPECT_TRUE(titles.contains(QStringLiteral("theirs")));
}

// Both sides change the first entry, so neither version may win: the file ends up with three
// entries, and the message counts one pair.
TEST_F(ChangedOnDisk, MergeKeepsBothVersionsOfAnEntryBothChangedAndCountsThePairs) {
    SaveOverAChange(
        1, {{1, {u"one by them"}, u""}, {1, {u"two"}, u""}},
        [this](app::CMainDialog&) { store.EntryAt(0).values.Set(0, u"one by us"); },
        [this] {
            test.ui.OnMessage(platform::kAnswerOk, [this](const platform::MessageRequest& r) {
                EXPECT_EQ(r.text, pack.PackText(packs::Text::kMergedPairs, {QStringLiteral("1")}));
            });
        });
    // The order matters here: our version, then theirs, both in the place of the entry they came
    // from.
    EXPECT_EQ(TitlesIn(path), (QStringList{QStringLiteral("one by us"),
                                           QStringLiteral("one by them"), QStringLiteral("two")}));
}

TEST_F(ChangedOnDisk, OverwriteWritesOursAndCancelWritesNothing) {
    // No further message is scripted, as Overwrite writes at once. Their entry is gone from the
    // file afterwards.
    SaveOverAChange(4, {{1, {u"theirs"}, u""}}, [this](app::CMainDialog&) { Append(u"ours"); });
    EXPECT_EQ(TitlesIn(path),
              (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("ours")}));

    // The store belongs to the fixture and still holds the first round's entries, which would mix
    // with those of the second.
    store.Clear();
    SaveOverAChange(
        2, {{1, {u"theirs"}, u""}}, [this](app::CMainDialog&) { Append(u"ours"); }, {},
        [](app::CMainDialog& main) {
            EXPECT_EQ(main.currentSafe().modified, 1);
            // A cancelled save is marked apart from a failed one, which sets saveFailed, and the
            // changes stay unsaved.
            EXPECT_EQ(main.currentSafe().saveCancelled, 1);
        });
    EXPECT_EQ(ReadFile(path), theirBytes);
}

TEST_F(ChangedOnDisk, SaveAsWritesOursElsewhereAndLeavesTheirs) {
    const QString other = test.folder() + QStringLiteral("/other.vlt");
    SaveOverAChange(
        3, {{1, {u"theirs"}, u""}}, [this](app::CMainDialog&) { Append(u"ours"); },
        [&] { test.ui.OnFileChooser(other); },
        [&](app::CMainDialog& main) {
            // From here on the window belongs to the new file: the remembered path, the title and
            // the cleared modified flag all follow it.
            EXPECT_EQ(appSettings.GetLastFilePath(), other);
            EXPECT_EQ(main.currentSafe().modified, 0);
            EXPECT_EQ(main.windowTitle(), QStringLiteral("other.vlt"));
        });
    EXPECT_EQ(ReadFile(path), theirBytes);
    // The new file has our three entries and none of theirs, so Save As does not merge.
    EXPECT_EQ(TitlesIn(other),
              (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("ours")}));
}

// A file the other program gave another password cannot be merged: nothing is written and the
// changes stay unsaved.
TEST_F(ChangedOnDisk, AChangedFileThatCannotBeReadIsNotMergedAndNothingIsWritten) {
    SaveOverAChange(
        1, {{1, {u"theirs"}, u""}}, [this](app::CMainDialog&) { Append(u"ours"); },
        [this] {
            test.ui.OnMessage(platform::kAnswerOk, [this](const platform::MessageRequest& r) {
                EXPECT_EQ(r.text, pack.PackText(packs::Text::kCannotMerge, {path}));
            });
        },
        [](app::CMainDialog& main) {
            EXPECT_EQ(main.currentSafe().modified, 1);
            // The user chose to merge and it did not work, so this counts as a failure and not as
            // a cancel.
            EXPECT_EQ(main.currentSafe().saveFailed, 1);
        },
        u"other");
    EXPECT_EQ(ReadFile(path), theirBytes);
}

// A plain file renamed over the strong safe is no change to merge unasked: the warning comes
// first, No by default; No writes nothing and keeps the changes, Yes goes on to the merge.
TEST_F(ChangedOnDisk, APlainFilePutInPlaceIsWrittenToOnlyAfterYesToTheWarning) {
    for (const bool yes : {false, true}) {
        // Each round opens a safe of its own in the same fixture, so the entries of the round
        // before must go.
        store.Clear();
        path = WriteStrongSafe(QStringLiteral("shared.vlt"), {{1, {u"one"}, u""}}, u"pw");
        RememberFile(path);
        AnswerLogin(test.ui, QStringLiteral("pw"));
        Run(QString(), [&](app::CMainDialog& main) {
            Append(u"ours");
            main.currentSafe().modified = 1;
            (void)WriteSafe(QStringLiteral("shared.vlt"), {{1, {u"planted"}, u""}});
            // The plain file's bytes, which must still be there after No.
            theirBytes = ReadFile(path);
            test.ui.OnMessage(yes ? platform::kAnswerYes : platform::kAnswerNo,
                              [this](const platform::MessageRequest& r) {
                                  // The form found on disk is named first, then the stronger one
                                  // the safe had when it was opened.
                                  EXPECT_EQ(r.text,
                                            pack.PackText(packs::Text::kWeakerOnDiskQuestion,
                                                          {path, Text(packs::Text::kFormJwnn),
                                                           Text(packs::Text::kFormStrong)}));
                                  EXPECT_EQ(r.defaultAnswer, platform::kAnswerNo);
                              });
            if (yes) {
                // Scripted for Yes alone: after No the save ends, and the question about the
                // changed file must not come up.
                test.ui.OnDialog(res::file_changed::kTemplate.id,
                                 [](platform::Dialog& d) { Press(d, 1); });
                // Answers the notice that the merge is done, which comes before the offer to
                // delete the copy.
                test.ui.OnMessage(platform::kAnswerOk);
                // The merge's reading left a copy of the plain file: the offer to delete it.
                test.ui.OnMessage(platform::kAnswerNo);
            }
            RunMenuCommand(main, packs::Command::kSave);
            EXPECT_EQ(main.currentSafe().modified, yes ? 0 : 1) << yes;
            EXPECT_EQ(main.currentSafe().saveCancelled, yes ? 0 : 1) << yes;
        });
        if (yes) {
            // TitlesIn loads strong safes, so this also shows that the merged result replaced the
            // plain file in the strong form.
            const QStringList titles = TitlesIn(path);
            EXPECT_TRUE(titles.contains(QStringLiteral("ours")));
            EXPECT_TRUE(titles.contains(QStringLiteral("planted")));
        } else {
            EXPECT_EQ(ReadFile(path), theirBytes);
        }
    }
}

// Another writer's lock on the safe, held through a descriptor of its own.
class HeldLock final {
  public:
    // Creates the lock file if needed, open to its owner alone. Close-on-exec keeps a child
    // process from inheriting the descriptor, which would hold the lock on after Release.
    explicit HeldLock(const std::filesystem::path& lock)
        : descriptor_(::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        // flock ties the lock to this opening of the file, not to the process, so it also keeps
        // out the program's own descriptor in the same test process.
        held_ = descriptor_ >= 0 && ::flock(descriptor_, LOCK_EX) == 0;
    }
    // A copy would close the same descriptor a second time, so copying is ruled out.
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    ~HeldLock() { Release(); }
    // Tells whether the lock was obtained when the object was made; Release does not change it.
    [[nodiscard]] bool Held() const { return held_; }
    // Closing the descriptor gives up the lock. The -1 makes a second call do nothing, so a test
    // may release early and leave the rest to the destructor.
    void Release() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
            descriptor_ = -1;
        }
    }

  private:
    int descriptor_;
    bool held_ = false;
};

TEST_F(ChangedOnDisk, CancelWhileASaveWaitsForAnotherWritersLockWritesNothingAndSaysSo) {
    path = WriteStrongSafe(QStringLiteral("shared.vlt"), {{1, {u"one"}, u""}}, u"pw");
    RememberFile(path);
    AnswerLogin(test.ui, QStringLiteral("pw"));
    Run(QString(), [&](app::CMainDialog& main) {
        Append(u"ours");
        main.currentSafe().modified = 1;
        const QByteArray before = ReadFile(path);
        const QString lockPath = QString::fromStdString(document.LockPath().string());
        // Taken before the save and kept until the end of this block, so the wait cannot end by
        // the lock becoming free.
        HeldLock other(document.LockPath());
        ASSERT_TRUE(other.Held());
        // The save shows this dialog while it waits; Cancel here is what ends the waiting.
        test.ui.OnDialog(res::busy::kTemplate.id, [this](platform::Dialog& d) {
            EXPECT_EQ(d.windowTitle(), Text(packs::Text::kPleaseWaitTitle));
            Press(d, res::busy::kCancel);
        });
        test.ui.OnMessage(platform::kAnswerOk, [&](const platform::MessageRequest& r) {
            EXPECT_EQ(r.text, pack.PackText(packs::Text::kLockBusy, {lockPath}));
        });
        const auto start = std::chrono::steady_clock::now();
        RunMenuCommand(main, packs::Command::kSave);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10))
            << "Cancel ends the wait";
        EXPECT_EQ(main.currentSafe().modified, 1) << "the changes stay marked";
        EXPECT_EQ(ReadFile(path), before);
        // Both the waiting dialog and the message must have appeared, or their checks did not run.
        EXPECT_EQ(test.ui.Remaining(), 0U);
    });
}

TEST_F(ChangedOnDisk, TheNoticeForAnotherWritersLockEndsByItselfOnceTheLockIsFree) {
    path = WriteStrongSafe(QStringLiteral("shared.vlt"), {{1, {u"one"}, u""}}, u"pw");
    RememberFile(path);
    AnswerLogin(test.ui, QStringLiteral("pw"));
    Run(QString(), [&](app::CMainDialog& main) {
        Append(u"ours");
        main.currentSafe().modified = 1;
        HeldLock other(document.LockPath());
        ASSERT_TRUE(other.Held());
        test.ui.OnDialog(res::busy::kTemplate.id, [&other](platform::Dialog& d) {
            // Released from inside the dialog, so the save is certain to have met the lock first.
            // No button is pressed: the dialog has to notice the free lock and close by itself.
            other.Release();
            // The limit turns a dialog that stays open into a failed check instead of a test that
            // hangs.
            EXPECT_TRUE(ProcessEventsUntil([&d] { return !d.IsRunning(); }, 30000));
        });
        RunMenuCommand(main, packs::Command::kSave);
        EXPECT_EQ(main.currentSafe().modified, 0);
        EXPECT_EQ(test.ui.Remaining(), 0U);
    });
    EXPECT_EQ(TitlesIn(path), (QStringList{QStringLiteral("one"), QStringLiteral("ours")}));
}

TEST_F(ChangedOnDisk, ALockFileOpenToAllStopsTheSaveAndSaysSo) {
    path = WriteStrongSafe(QStringLiteral("shared.vlt"), {{1, {u"one"}, u""}}, u"pw");
    RememberFile(path);
    AnswerLogin(test.ui, QStringLiteral("pw"));
    Run(QString(), [&](app::CMainDialog& main) {
        Append(u"ours");
        main.currentSafe().modified = 1;
        const QByteArray before = ReadFile(path);
        const std::filesystem::path lock = document.LockPath();
        {
            // Made just to create the file. The lock is free again at the end of the block, so the
            // file's mode is the one thing left to stop the save.
            const HeldLock made(lock);
            ASSERT_TRUE(made.Held());
        }
        // Gives everyone read and write access. chmod is used because the mode passed to open is
        // cut down by the umask.
        ASSERT_EQ(::chmod(lock.c_str(), 0666), 0);
        test.ui.OnMessage(platform::kAnswerOk, [&](const platform::MessageRequest& r) {
            EXPECT_EQ(r.text, pack.PackText(packs::Text::kLockForeign,
                                            {QString::fromStdString(lock.string())}));
        });
        RunMenuCommand(main, packs::Command::kSave);
        // No waiting dialog is scripted: the save is refused with a message, and the changes stay
        // marked as unsaved.
        EXPECT_EQ(main.currentSafe().modified, 1);
        EXPECT_EQ(ReadFile(path), before);
        EXPECT_EQ(test.ui.Remaining(), 0U);
    });
}

}  // namespace
