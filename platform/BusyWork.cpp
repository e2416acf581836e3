// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/BusyWork.h"

#include <QApplication>
#include <QEventLoop>
#include <QMetaObject>

#include <thread>

namespace platform {

int RunWhileBusy(const std::function<int()>& work) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QEventLoop loop;
    int result = 0;
    std::thread worker([&] {
        result = work();
        // Posted to the loop's thread, so it also ends a loop that has not started yet.
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    QApplication::restoreOverrideCursor();
    return result;
}

}  // namespace platform
