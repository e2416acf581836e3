// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/LanguagePack.h"
#include "settings/QtTranslations.h"
#include "tests/support/TestPlatform.h"

#include <QAbstractButton>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <utility>

namespace {

// The texts of a question's Yes and No buttons as Qt makes them now.
std::pair<QString, QString> YesAndNo() {
    // A new box for each call, since its buttons take their texts from the translations installed
    // when they are made. It is never shown.
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    return {box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text()};
}

TEST(QtTranslations, FollowThePackInForce) {
    testing_support::TestPlatform test;
    settings::LanguagePack pack(test.services());
    ASSERT_TRUE(pack.LoadLanguagePack());
    const std::pair<QString, QString> english{QStringLiteral("&Yes"), QStringLiteral("&No")};
    EXPECT_EQ(YesAndNo(), english);
    pack.SetLanguageIndex(1);
    ASSERT_TRUE(pack.LoadLanguagePack());
    EXPECT_EQ(YesAndNo(), (std::pair{QStringLiteral("&Ja"), QStringLiteral("&Nein")}));
    // Going back to index 0 must take the German translation out again, not merely add nothing.
    pack.SetLanguageIndex(0);
    ASSERT_TRUE(pack.LoadLanguagePack());
    EXPECT_EQ(YesAndNo(), english);
}

TEST(QtTranslations, GoWithTheLanguagePackThatHoldsThem) {
    {
        // The scope ends the pack's life before the last check, which then finds Qt's own English.
        testing_support::TestPlatform test;
        settings::LanguagePack pack(test.services());
        pack.SetLanguageIndex(1);
        ASSERT_TRUE(pack.LoadLanguagePack());
        ASSERT_EQ(YesAndNo().first, QStringLiteral("&Ja"));
    }
    EXPECT_EQ(YesAndNo().first, QStringLiteral("&Yes"));
}

TEST(QtTranslations, ALanguageQtDoesNotKnowKeepsQtsEnglish) {
    settings::QtTranslations translations;
    // Use reports whether a translation was loaded, and Qt's built-in English needs none.
    EXPECT_FALSE(translations.Use(QStringLiteral("us")));
    EXPECT_TRUE(translations.Use(QStringLiteral("de")));
    // A failed Use also drops the translation of the call before, so the button below reads "&Yes"
    // and not "&Ja".
    EXPECT_FALSE(translations.Use(QStringLiteral("zz")));
    EXPECT_EQ(YesAndNo().first, QStringLiteral("&Yes"));
    EXPECT_EQ(settings::QtTranslations::TranslationName(QStringLiteral("de")),
              QStringLiteral("qtbase_de"));
}

}  // namespace
