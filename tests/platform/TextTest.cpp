// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Text.h"

#include <gtest/gtest.h>

namespace {

// Checks that each %s takes the next argument in turn and that inserted text is not searched for
// markers again.
TEST(SubstituteMarkers, ReplacesMarkersInOrderAndNeverRescans) {
    struct Case {
        const char16_t* pattern;
        QStringList arguments;
        const char16_t* expected;
    };
    // A marker without an argument becomes empty, a spare argument is dropped, and a percent sign
    // that starts no %s stays as it is.
    const Case cases[] = {
        {u"Open %s?", {QStringLiteral("a.vlt")}, u"Open a.vlt?"},
        {u"%s and %s", {QStringLiteral("x"), QStringLiteral("y")}, u"x and y"},
        {u"no marker", {QStringLiteral("x")}, u"no marker"},
        {u"%s, %s", {QStringLiteral("only")}, u"only, "},
        {u"%s", {QStringLiteral("%s%d%n")}, u"%s%d%n"},
        {u"100% sure: %s", {QStringLiteral("yes")}, u"100% sure: yes"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::SubstituteMarkers(QString::fromUtf16(c.pattern), c.arguments),
                  QString::fromUtf16(c.expected));
    }
}

}  // namespace
