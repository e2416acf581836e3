// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SafeLock.h"

#include "app/CMainDialog.h"
#include "appearance/AppSettings.h"
#include "dialogs/password/CLoginDialog.h"
#include "dialogs/password/CWrongPasswordDialog.h"
#include "dialogs/password/CheckFilePassword.h"
#include "model/EntryStore.h"
#include "model/SafeDocument.h"
#include "packs/PackNames.h"
#include "platform/BusyWork.h"
#include "res/ConfirmationDialogTemplate.h"
#include "res/EnterPasswordDialogTemplate.h"
#include "res/EntryDialogTemplate.h"
#include "res/FileChoiceDialogTemplate.h"
#include "res/LoginDialogTemplate.h"
#include "res/PasswordGeneratorTemplate.h"
#include "res/WrongPasswordDialogTemplate.h"
#include "settings/LanguagePack.h"
#include "settings_file/Settings.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace app {
namespace {

using packs::Text;

// The dialogs of opening a safe file: while they are open the entries are being replaced.
constexpr int kFileDialogs[] = {res::wrong_password::kTemplate.id, res::login::kTemplate.id,
                                res::file_choice::kTemplate.id};

// The dialogs that a lock ends through their own Cancel: the entry dialog, the one-line
// prompt, the code confirmation and the password generator.
constexpr int kCancelledDialogs[] = {res::entry::kTemplate.id, res::enter_password::kTemplate.id,
                                     res::confirmation::kTemplate.id,
                                     res::password_generator::kTemplate.id};

// The mark of a menu item that the lock turned off, and so turns on again.
constexpr char kOffWhileLocked[] = "offWhileLocked";

// How soon a lock that had to wait tries again.
constexpr int kRetryMs = 200;

// A running dialog of the program other than the main window, innermost last.
std::vector<platform::Dialog*> RunningDialogs(const QWidget& mainWindow) {
    std::vector<platform::Dialog*> running;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<platform::Dialog*>(window);
        // The main window is itself a dialog, so it is left out by address; a dialog that exists
        // but is not running has nothing to end.
        if (dialog != nullptr && dialog != &mainWindow && dialog->IsRunning()) {
            running.push_back(dialog);
        }
    }
    return running;
}

}  // namespace

// Being a QObject child of the window gives the lock a parent, yet it is also a member of the
// parts object; declared after the window there, it is destroyed first and leaves the window's
// list of children.
SafeLock::SafeLock(const dialog_base::DialogContext& context, model::EntryStore& store,
                   model::SafeDocument& document, CMainDialog& window,
                   dialogs::password::CLoginDialog& login,
                   dialogs::password::CWrongPasswordDialog& wrongPassword)
    : QObject(&window),
      context_(context),
      store_(store),
      document_(document),
      window_(window),
      login_(login),
      wrongPassword_(wrongPassword),
      cover_(new QWidget(&window)) {
    idleTimer_.setObjectName(QStringLiteral("idleLock"));
    // Single shot: one idle period asks for one lock, and the next input or a restart arms it
    // again.
    idleTimer_.setSingleShot(true);
    connect(&idleTimer_, &QTimer::timeout, this, &SafeLock::Lock);
    retryTimer_.setSingleShot(true);
    connect(&retryTimer_, &QTimer::timeout, this, &SafeLock::SealWhenFree);
    connect(&session_, &SessionWatch::sessionLocked, this, &SafeLock::OnSessionLocked);

    cover_->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(cover_);
    auto* message = new QLabel(cover_);
    message->setObjectName(QStringLiteral("lockMessage"));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    auto* unlock = new QPushButton(cover_);
    unlock->setObjectName(QStringLiteral("unlockButton"));
    // A push button inside a dialog can otherwise become its default button, and Enter in the
    // window would then press it.
    unlock->setAutoDefault(false);
    connect(unlock, &QPushButton::clicked, this, [this] { (void)Unlock(); });
    layout->addStretch();
    layout->addWidget(message);
    layout->addWidget(unlock, 0, Qt::AlignHCenter);
    layout->addStretch();
    cover_->hide();

    // On the application rather than the window, so that input in any dialog counts as presence
    // too.
    qApp->installEventFilter(this);
    session_.Start();
    // Also the first reading of the setting: idleMs_ starts at 0, and with 0 the event filter
    // would never start the countdown.
    RestartIdleTimer();
}

SafeLock::~SafeLock() {
    // Must come before the members go, since eventFilter uses the timer and the cover.
    qApp->removeEventFilter(this);
}

bool SafeLock::CanLock() const {
    // The password is what the sealing key is derived from, so a safe without one has nothing to
    // be sealed under.
    return !locked_ && !document_.password().empty();
}

bool SafeLock::LocksWithSession() const {
    return settings_file::ReadLockWithSession(context_.services.settings);
}

void SafeLock::ToggleLockWithSession() {
    (void)settings_file::WriteLockWithSession(context_.services.settings, !LocksWithSession());
}

int SafeLock::IdleMinutes() const {
    return settings_file::ReadLockMinutes(context_.services.settings);
}

int SafeLock::PendingIdleMs() const {
    // The full interval the countdown was started with, not the time left: with 5 minutes set it
    // gives 300000 however long ago the last input was.
    return idleTimer_.isActive() ? idleTimer_.interval() : -1;
}

void SafeLock::RestartIdleTimer() {
    // Minutes to milliseconds, so 5 becomes 300000. The value is stored even when no countdown
    // starts, because ShowMenuState compares against it to notice a changed setting.
    idleMs_ = IdleMinutes() * 60 * 1000;
    if (idleMs_ == 0 || locked_) {
        idleTimer_.stop();
        return;
    }
    idleTimer_.start(idleMs_);
}

bool SafeLock::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
            // Any input is the user's presence; the settings are not read again for it.
            if (idleMs_ > 0 && !locked_) {
                // Starting a running timer begins its interval anew, which pushes the lock back.
                idleTimer_.start(idleMs_);
            }
            break;
        case QEvent::Resize:
            // The cover is in no layout of the window, so it has to be fitted again by hand
            // whenever the window changes size.
            if (watched == &window_ && cover_->isVisible()) {
                ShowCover(true);
            }
            break;
        default:
            break;
    }
    // The filter only observes: the base returns false, so each event goes on to its receiver.
    return QObject::eventFilter(watched, event);
}

void SafeLock::OnSessionLocked() {
    if (LocksWithSession()) {
        Lock();
    }
}

void SafeLock::Lock() {
    // The command, the idle timer and the session can all ask for a lock; while one is pending,
    // further requests add nothing.
    if (!CanLock() || pending_) {
        return;
    }
    pending_ = true;
    SealWhenFree();
}

bool SafeLock::FileWorkRunning() const {
    // A wait cursor set for the whole application is taken as the sign of running work, even with
    // no file dialog open.
    const QCursor* cursor = QApplication::overrideCursor();
    if (cursor != nullptr && cursor->shape() == Qt::WaitCursor) {
        return true;
    }
    const std::vector<platform::Dialog*> running = RunningDialogs(window_);
    return std::any_of(running.begin(), running.end(), [](const platform::Dialog* dialog) {
        return std::find(std::begin(kFileDialogs), std::end(kFileDialogs), dialog->TemplateId()) !=
               std::end(kFileDialogs);
    });
}

// The result tells what was found, not what is left: a pass that closed something returns false,
// and SealWhenFree then makes another pass to see that nothing remains.
bool SafeLock::CloseOpenDialogs() {
    bool none = true;
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        none = false;
    }
    std::vector<platform::Dialog*> running = RunningDialogs(window_);
    // The innermost first: its cancel may still need the ones below it.
    std::reverse(running.begin(), running.end());
    for (platform::Dialog* dialog : running) {
        none = false;
        // The entry dialog's Cancel undoes what it did so far (the code is set at once) and the
        // prompts' Cancel wipes their fields; no other dialog's Cancel runs, as one may ask a
        // question.
        if (std::find(std::begin(kCancelledDialogs), std::end(kCancelledDialogs),
                      dialog->TemplateId()) != std::end(kCancelledDialogs)) {
            dialog->Command(platform::kDialogCancel);
        }
        // For dialogs without a Cancel run above, and for those whose Cancel left them running.
        if (dialog->IsRunning()) {
            dialog->EndDialog(platform::kDialogCancel);
        }
    }
    // The rest are plain Qt dialogs such as message boxes and choosers. The platform dialogs were
    // handled above and are skipped here.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* other = qobject_cast<QDialog*>(window);
        if (other != nullptr && other != &window_ && other->isVisible() &&
            qobject_cast<platform::Dialog*>(other) == nullptr) {
            none = false;
            other->reject();
        }
    }
    return none;
}

void SafeLock::SealWhenFree() {
    if (!pending_) {
        return;
    }
    // Checked again on each try, as the safe can have lost its password while the lock was
    // waiting.
    if (!CanLock()) {
        pending_ = false;
        return;
    }
    if (FileWorkRunning()) {
        // pending_ stays true, so the lock is only put off: it tries every 200 ms until the file
        // work has ended.
        retryTimer_.start(kRetryMs);
        return;
    }
    if (!CloseOpenDialogs()) {
        // The closed dialogs' loops end once the event loop gets back to them.
        retryTimer_.start(0);
        return;
    }
    // Reset before sealing, so that after a failed seal a later Lock can start afresh.
    pending_ = false;
    Seal();
}

void SafeLock::Seal() {
    // The key cost is the document's own. The busy run hands back an int, so success is coded as 0
    // and failure as -1.
    const int sealed = platform::RunWhileBusy([this] {
        return sealed_.Seal(store_, document_.password().view(), document_.environment().keyCost)
                   ? 0
                   : -1;
    });
    if (sealed != 0) {
        // Nothing is wiped that could not be sealed.
        return;
    }
    // From here the sealed copy is the only full one. locked_ is set before the menu is updated,
    // since ShowMenuState decides by it which items to turn off.
    locked_ = true;
    idleTimer_.stop();
    store_.Clear();
    window_.DeleteAllRows();
    window_.UpdateItemButtons();
    // Only now, because the seal above needed the password. Unlock puts it back from what the user
    // types.
    document_.SetPassword({});
    ShowCover(true);
    ShowMenuState(window_.MenuBar());
}

bool SafeLock::Unlock() {
    if (!locked_) {
        return true;
    }
    safe::SecretText typed;
    // False for the first question and true after each failed opening, so that the password
    // dialogs know a try has gone wrong.
    bool afterWrong = false;
    for (;;) {
        if (!dialogs::password::AskSafePassword(login_, wrongPassword_, FileName(), afterWrong,
                                                typed)) {
            // Cancelled: the sealed entries, the cover and locked_ are untouched, so the user can
            // try again later.
            return false;
        }
        // Entries reach the store only when the opening succeeds. Seal emptied the store, so they
        // do not mix with others there.
        const int opened =
            platform::RunWhileBusy([&] { return sealed_.Open(typed.view(), store_) ? 0 : -1; });
        if (opened == 0) {
            break;
        }
        afterWrong = true;
    }
    // The typed password has just opened the seal, so it is the one that was wiped and can serve
    // the document again.
    document_.SetPassword(std::move(typed));
    sealed_.Clear();
    // Before the calls below: the menu items come back and the idle timer starts only when locked_
    // is false.
    locked_ = false;
    ShowCover(false);
    ShowMenuState(window_.MenuBar());
    window_.RefreshList();
    RestartIdleTimer();
    return true;
}

QString SafeLock::FileName() const {
    const QString path = context_.settings.GetLastFilePath();
    return path.isEmpty() ? context_.pack.PackText(Text::kProgramName) : path;
}

void SafeLock::ShowCover(bool shown) {
    if (!shown) {
        cover_->hide();
        return;
    }
    // The texts are set at each showing rather than once in the constructor, so they come from the
    // language pack as it is now.
    cover_->findChild<QLabel*>(QStringLiteral("lockMessage"))
        ->setText(context_.pack.PackText(Text::kSafeLocked));
    cover_->findChild<QPushButton*>(QStringLiteral("unlockButton"))
        ->setText(context_.pack.PackText(Text::kUnlockButton));
    // QRect's bottom() is the last row inside the bar, hence the 1: a bar of 25 rows at 0 has
    // bottom 24, and the cover starts at 25. The menu bar stays visible, with its items turned off
    // instead.
    const int top = window_.MenuBar() != nullptr ? window_.MenuBar()->geometry().bottom() + 1 : 0;
    cover_->setGeometry(0, top, window_.width(), window_.height() - top);
    cover_->show();
    // The window's controls are siblings of the cover; without this they could lie above it.
    cover_->raise();
}

void SafeLock::ShowMenuState(QMenuBar* menuBar) {
    // Restarts only when the setting differs from the one in use, so merely updating the menu does
    // not extend a running countdown.
    if (!locked_ && IdleMinutes() * 60 * 1000 != idleMs_) {
        RestartIdleTimer();
    }
    if (menuBar == nullptr) {
        return;
    }
    for (QAction* item : menuBar->findChildren<QAction*>()) {
        // The search goes through submenus as well; their headers and the separators carry no
        // command to switch.
        if (item->menu() != nullptr || item->isSeparator()) {
            continue;
        }
        const int command = item->data().toInt();
        if (command == packs::Number(packs::Command::kLock)) {
            item->setEnabled(CanLock());
        } else if (locked_) {
            // Only items that were on get the mark. An item already off for another reason stays
            // unmarked and so stays off after unlocking, and a second call while locked changes
            // nothing.
            if (item->isEnabled()) {
                item->setEnabled(false);
                item->setProperty(kOffWhileLocked, true);
            }
        } else if (item->property(kOffWhileLocked).toBool()) {
            item->setEnabled(true);
            // An invalid QVariant removes the property, so the next lock starts without old marks.
            item->setProperty(kOffWhileLocked, QVariant());
        }
        if (command == packs::Number(packs::Command::kLockWithSession)) {
            item->setChecked(LocksWithSession());
        }
    }
}

}  // namespace app
