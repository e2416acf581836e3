// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtPlatform.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Runs an inner event loop from a timer callback of an outer one, and checks that a single
// QuitLoops call ends both with its status and leaves that status in QuitStatus, which starts at
// 0.
TEST(QtProcess, AQuitRequestEndsEveryLoopAndKeepsItsStatusForTheProcess) {
    platform::QtProcess process;
    EXPECT_EQ(process.QuitStatus(), 0);
    QEventLoop outer;
    int innerResult = 0;
    QTimer::singleShot(0, &outer, [&] {
        QEventLoop inner;
        QTimer::singleShot(0, &inner, [&] { process.QuitLoops(4660); });
        innerResult = inner.exec();
    });
    const int outerResult = outer.exec();
    EXPECT_EQ(innerResult, 4660);
    EXPECT_EQ(outerResult, 4660);
    EXPECT_EQ(process.QuitStatus(), 4660);
}

}  // namespace
