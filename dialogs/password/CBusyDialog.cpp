// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/password/CBusyDialog.h"

#include "appearance/DialogPainting.h"
#include "dialogs/password/DialogLabels.h"
#include "packs/PackNames.h"
#include "res/BusyDialogTemplate.h"
#include "settings/LanguagePack.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace dialogs::password {
namespace {

namespace controls = res::busy;

using packs::Text;
// Work done within this time shows no notice.
constexpr int kQuietMs = 300;
// How often the notice looks whether the work is done.
constexpr int kPollMs = 20;

}  // namespace

CBusyDialog::CBusyDialog(const dialog_base::DialogContext& context, QWidget* owner)
    : dialog_base::ProgramDialog(context, controls::kTemplate, owner), text_(Text::kDerivingKey) {
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, [this] {
        if (done_ && done_()) {
            EndDialog(kDone);
        }
    });
}

bool CBusyDialog::Run(const std::function<void()>& work) {
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread([finished, owned = work]() mutable {
        owned();
        // What the work holds goes now, also when nobody waits for it any more.
        owned = nullptr;
        finished->store(true);
    }).detach();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QElapsedTimer quiet;
    quiet.start();
    while (!finished->load() && quiet.elapsed() < kQuietMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, kPollMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    QApplication::restoreOverrideCursor();
    if (finished->load()) {
        return true;
    }
    return ShowUntil(Text::kDerivingKey, [finished] { return finished->load(); });
}

bool CBusyDialog::ShowUntil(packs::Text text, const std::function<bool()>& done) {
    text_ = text;
    done_ = done;
    const int outcome = DoModal();
    poll_.stop();
    done_ = nullptr;
    return outcome == kDone;
}

void CBusyDialog::OnInitDialog() {
    poll_.start();
}

// Enter cancels as the button does: the notice has nothing else to answer.
void CBusyDialog::OnOK() {
    OnCancel();
}

void CBusyDialog::OnPaint(QPainter& painter) {
    const QRect window = WindowScreenRect();
    const QRect button = ControlScreenRect(controls::kCancel);
    const QRect box(QPoint(window.left() + 5, 5), QPoint(window.right() - 5, button.top() - 5));
    const QFont font = appearance::LabelFont();
    std::vector<appearance::ShadowText> texts;
    AppendWrapped(texts, pack().PackText(text_), box, font);
    appearance::DrawShadowTexts(painter, texts, font);
}

}  // namespace dialogs::password
