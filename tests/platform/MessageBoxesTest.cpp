// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtPlatform.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The real message box: Enter gives the asked default answer, or the first button's without
// one.
TEST(QtMessageBoxes, EnterGivesTheDefaultAnswer) {
    struct Case {
        platform::MessageButtons buttons;
        // 0 asks for no particular default, and the row with it expects Yes.
        int defaultAnswer;
        int expected;
    };
    const Case cases[] = {
        {platform::MessageButtons::kYesNo, platform::kAnswerNo, platform::kAnswerNo},
        {platform::MessageButtons::kYesNo, platform::kAnswerYes, platform::kAnswerYes},
        {platform::MessageButtons::kYesNo, 0, platform::kAnswerYes},
        {platform::MessageButtons::kYesNoCancel, platform::kAnswerCancel, platform::kAnswerCancel},
        {platform::MessageButtons::kYesNoCancel, platform::kAnswerNo, platform::kAnswerNo},
    };
    platform::QtMessageBoxes boxes;
    for (const Case& c : cases) {
        platform::MessageRequest request;
        request.text = QStringLiteral("question");
        request.buttons = c.buttons;
        request.defaultAnswer = c.defaultAnswer;
        bool pressed = false;
        // Show blocks until the box is answered, so the key press has to come from a timer that
        // fires while the box is open. It repeats because the box may not be the active modal
        // widget at the first tick.
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Ticks before the box is up or after the key was sent do nothing, so each box gets
            // one key press.
            if (box == nullptr || pressed) {
                return;
            }
            pressed = true;
            QTest::keyClick(box, Qt::Key_Return);
        });
        timer.start();
        EXPECT_EQ(boxes.Show(request), c.expected) << c.defaultAnswer;
        // Shows that the answer came from the key and not from a box that returned by itself.
        EXPECT_TRUE(pressed);
    }
}

}  // namespace
