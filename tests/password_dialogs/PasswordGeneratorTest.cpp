// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogFixture.h"
#include "dialogs/password/CEnterPasswordDialog.h"
#include "dialogs/password/CPasswordGeneratorDialog.h"
#include "dialogs/password/PasswordGenerator.h"
#include "packs/PackNames.h"
#include "res/EnterPasswordDialogTemplate.h"
#include "res/PasswordGeneratorTemplate.h"
#include "tests/support/ScriptedUi.h"

#include <QAbstractButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using dialogs::password::GeneratorOptions;
using dialogs_test::Secret;
using testing_support::Press;

// A random source that gives scripted numbers over and over and records the bound of every
// draw.
class ScriptedRandom final : public dialogs::password::RandomSource {
  public:
    // The list must hold at least one number, because Uniform takes the position of a draw modulo
    // the size of the list.
    explicit ScriptedRandom(std::vector<std::uint32_t> numbers) : numbers_(std::move(numbers)) {}
    [[nodiscard]] std::uint32_t Uniform(std::uint32_t upperBound) override {
        bounds.push_back(upperBound);
        // The bound was stored first, so size() - 1 is the index of this draw; with two numbers
        // the third draw gives the first again. The number is not checked against the bound, so a
        // script must stay below the alphabet's size itself.
        return numbers_[(bounds.size() - 1) % numbers_.size()];
    }
    std::vector<std::uint32_t> bounds;

  private:
    std::vector<std::uint32_t> numbers_;
};

// Gives the options for a test with each kind named outright, so that no test here depends on the
// defaults of GeneratorOptions except where it means to.
GeneratorOptions Only(bool lower, bool upper, bool digits, bool symbols, int length = 8,
                      bool avoid = false) {
    return {.length = length,
            .lower = lower,
            .upper = upper,
            .digits = digits,
            .symbols = symbols,
            .avoidLookAlikes = avoid};
}

TEST(PasswordGenerator, TheAlphabetHoldsTheChosenKindsInOrder) {
    struct Case {
        GeneratorOptions options;
        std::u16string alphabet;
    };
    const Case cases[] = {
        {Only(false, false, true, false), u"0123456789"},
        {Only(false, false, true, false, 8, true), u"23456789"},
        {Only(true, false, false, false, 8, true), u"abcdefghijkmnpqrstuvwxyz"},
        {Only(false, true, false, false, 8, true), u"ABCDEFGHJKLMNPQRSTUVWXYZ"},
        {Only(false, false, false, true), u"!#$%&()*+,-./:;<=>?@[]^_{|}~"},
        {Only(false, false, false, true, 8, true), u"!#$%&()*+,-./:;<=>?@[]^_{}~"},
        {Only(true, false, true, false), u"abcdefghijklmnopqrstuvwxyz0123456789"},
        {Only(false, false, false, false), u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dialogs::password::GeneratorAlphabet(c.options), c.alphabet);
    }
}

TEST(PasswordGenerator, EachNumberPicksItsCharacterFromTheWholeAlphabetWithoutModulo) {
    // In the alphabet 0123456789 each digit stands at its own index, so the password reads the
    // same as the script.
    ScriptedRandom random({3, 1, 4, 1, 5, 9, 2, 6});
    EXPECT_EQ(dialogs::password::GeneratePassword(Only(false, false, true, false), random),
              Secret(QStringLiteral("31415926")));
    EXPECT_EQ(random.bounds, std::vector<std::uint32_t>(8, 10U)) << "one draw a character";

    // Here the alphabet is 23456789: index 0 is 2 and index 7 is 9, and the bound falls from 10 to
    // 8.
    ScriptedRandom lookAlikes({0, 7, 0, 7, 0, 7, 0, 7});
    EXPECT_EQ(
        dialogs::password::GeneratePassword(Only(false, false, true, false, 8, true), lookAlikes),
        Secret(QStringLiteral("29292929")));
    EXPECT_EQ(lookAlikes.bounds.front(), 8U);

    // Lowercase then digits: 26 is the first digit, 35 the last.
    ScriptedRandom mixed({0, 25, 26, 35, 1, 2, 27, 28});
    // Index 0 is a and 25 is z; 26 to 35 are the digits, so 26 gives 0, 35 gives 9, 27 gives 1 and
    // 28 gives 2. The bound is 26 + 10 = 36.
    EXPECT_EQ(dialogs::password::GeneratePassword(Only(true, false, true, false), mixed),
              Secret(QStringLiteral("az09bc12")));
    EXPECT_EQ(mixed.bounds.front(), 36U);
}

TEST(PasswordGenerator, APasswordWithoutEveryChosenKindIsDrawnAgainWhole) {
    // Eight letters first (no digit), then a password with one.
    ScriptedRandom random({0, 1, 2, 3, 4, 5, 6, 7, 30, 0, 0, 0, 0, 0, 0, 0, 30});
    // The first eight numbers give abcdefgh, which is thrown away whole. The next eight are 30 and
    // seven zeros: 30 - 26 is the digit 4, followed by seven times a.
    EXPECT_EQ(dialogs::password::GeneratePassword(Only(true, false, true, false), random),
              Secret(QStringLiteral("4aaaaaaa")));
    // Two full passwords of eight draws; the seventeenth number is left over, which shows that
    // drawing stops at the first password that has every kind.
    EXPECT_EQ(random.bounds.size(), 16U);
}

TEST(PasswordGenerator, TheLengthStaysWithinItsBounds) {
    // Each pair is the length asked for and the length made: 3 is raised to 8, 20 is kept and 500
    // is cut to 128.
    for (const auto& [asked, made] : {std::pair{3, 8}, std::pair{20, 20}, std::pair{500, 128}}) {
        ScriptedRandom random({0});
        EXPECT_EQ(
            dialogs::password::GeneratePassword(Only(false, false, true, false, asked), random)
                .size(),
            static_cast<std::size_t>(made));
    }
    ScriptedRandom random({0});
    // With no kind chosen there is nothing to draw from, so the result is empty although a length
    // of 8 was asked for.
    EXPECT_TRUE(
        dialogs::password::GeneratePassword(Only(false, false, false, false), random).empty());
}

TEST(PasswordGenerator, TheStrengthCountsThePasswordsTheOptionsCanGive) {
    // With one kind no password can lack a kind, so the count is 10^10 and the strength about 33.2
    // bits.
    EXPECT_NEAR(dialogs::password::GeneratedStrengthBits(Only(false, false, true, false, 10)),
                10 * std::log2(10.0), 1e-9);
    // Lower and upper, length 8: all 52^8 less those without lower or without upper.
    const double count = std::pow(52.0, 8) - 2 * std::pow(26.0, 8);
    // No password lacks both kinds, so nothing was subtracted twice. The two subtracted terms are
    // 1/128 of the whole, which lowers 45.60 bits to about 45.59; the tolerance is fine enough to
    // notice that.
    EXPECT_NEAR(dialogs::password::GeneratedStrengthBits(Only(true, true, false, false)),
                std::log2(count), 1e-6);
    // The defaults are 20 characters from 26 + 26 + 10 + 28 = 90. The passwords that lack a kind
    // take away only about 0.15 bits, so the plain formula holds within half a bit.
    EXPECT_NEAR(dialogs::password::GeneratedStrengthBits(GeneratorOptions{}), 20 * std::log2(90.0),
                0.5);
    // 128 times log2(90) is about 831 bits, so the longest password must still give a finite,
    // sensible figure.
    EXPECT_GT(dialogs::password::GeneratedStrengthBits(Only(true, true, true, true, 128)), 800);
    EXPECT_EQ(dialogs::password::GeneratedStrengthBits(Only(false, false, false, false)), 0);
}

TEST(PasswordGenerator, TheSystemSourceStaysBelowItsBound) {
    dialogs::password::SodiumRandom random;
    // A bound of 1 leaves 0 as the only possible number, so this one draw can be compared exactly.
    EXPECT_EQ(random.Uniform(1), 0U);
    for (int i = 0; i < 50; ++i) {
        EXPECT_LT(random.Uniform(3), 3U);
    }
}

// The generator dialog through the seam, on a scripted source.
class GeneratorDialog : public dialogs_test::DialogTest {
  protected:
    [[nodiscard]] static QString Shown(const platform::Dialog& d) {
        return Field(d, res::password_generator::kPassword).text();
    }
    // With every kind chosen these give a, A, 0 and !, and so a password at the first draw.
    ScriptedRandom random{{5}};
    // The kinds start at 0, 26, 52 and 62 in the full alphabet, after 26 small letters, 26
    // capitals and 10 digits.
    ScriptedRandom everyKind{{0, 26, 52, 62}};
    // The dialog keeps a pointer to the scripted source, so the source must be declared before it
    // and is destroyed after it.
    dialogs::password::CPasswordGeneratorDialog dialog{context(), nullptr, &random};
};

TEST_F(GeneratorDialog, EveryChangeDrawsAgainAndUseGivesTheShownPassword) {
    using namespace res::password_generator;
    dialog.SetOptions(Only(false, false, true, false, 8));
    test.ui.OnDialog(res::password_generator::kTemplate.id, [this](platform::Dialog& d) {
        EXPECT_EQ(Shown(d), QStringLiteral("55555555"));
        // Eight digits are worth 26.6 bits; the dialog shows 26, the whole bits only.
        EXPECT_EQ(d.ControlText(kStrength),
                  pack.PackText(packs::Text::kGeneratorStrength, {QStringLiteral("26")}));
        d.ControlAs<QSpinBox>(kLength)->setValue(10);
        EXPECT_EQ(Shown(d), QStringLiteral("5555555555"));
        // Digits were the only kind, so this leaves an empty alphabet: the password goes, the
        // strength gives way to a message and Use is disabled.
        d.ControlAs<QAbstractButton>(kDigits)->click();
        EXPECT_EQ(Shown(d), QString());
        EXPECT_EQ(d.ControlText(kStrength), pack.PackText(packs::Text::kGeneratorNoKind));
        EXPECT_FALSE(d.Control(kUse)->isEnabled());
        d.ControlAs<QAbstractButton>(kLower)->click();
        EXPECT_EQ(Shown(d), QStringLiteral("ffffffffff"));
        // The source gives nothing but 5, so a new password looks like the old one; only the
        // number of draws can show that New drew again.
        const std::size_t draws = random.bounds.size();
        Press(d, kNew);
        EXPECT_EQ(random.bounds.size(), draws + 10);
        Press(d, kUse);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.TakePassword(), Secret(QStringLiteral("ffffffffff")));
    EXPECT_EQ(dialog.options().length, 10);
    EXPECT_TRUE(dialog.options().lower);
    EXPECT_FALSE(dialog.options().digits);
}

TEST_F(GeneratorDialog, ItStartsWithTheDefaultsAndCancelGivesNothing) {
    // The fixture's own dialog cannot serve here: its source would make every character f, and the
    // other three chosen kinds would never appear.
    dialogs::password::CPasswordGeneratorDialog defaults(context(), nullptr, &everyKind);
    test.ui.OnDialog(res::password_generator::kTemplate.id, [](platform::Dialog& d) {
        using namespace res::password_generator;
        EXPECT_EQ(d.ControlAs<QSpinBox>(kLength)->value(), 20);
        for (const int id : {kLower, kUpper, kDigits, kSymbols}) {
            EXPECT_TRUE(d.ControlAs<QAbstractButton>(id)->isChecked()) << id;
        }
        EXPECT_FALSE(d.ControlAs<QAbstractButton>(kAvoidLookAlikes)->isChecked());
        // The four scripted numbers repeat five times to fill the default length of 20.
        EXPECT_EQ(Shown(d), QStringLiteral("aA0!aA0!aA0!aA0!aA0!"));
        Press(d, 2);
    });
    EXPECT_EQ(defaults.DoModal(), 2);
    EXPECT_TRUE(defaults.TakePassword().empty());
}

TEST_F(GeneratorDialog, TheValuePromptOffersItOnlyWhenAsked) {
    dialogs::password::CEnterPasswordDialog prompt(context());
    prompt.SetMasked(false);
    prompt.SetValue(Secret(QStringLiteral("old")));
    test.ui.OnDialog(res::enter_password::kTemplate.id, [](platform::Dialog& d) {
        EXPECT_FALSE(d.Control(res::enter_password::kGenerate)->isVisible());
        Press(d, 2);
    });
    (void)prompt.DoModal();

    prompt.SetGeneratorOffered(true);
    prompt.SetGeneratorOptions(Only(false, false, true, false, 12));
    prompt.SetValue(Secret(QStringLiteral("old")));
    test.ui.OnDialog(res::enter_password::kTemplate.id, [this](platform::Dialog& d) {
        QWidget* generate = d.Control(res::enter_password::kGenerate);
        ASSERT_TRUE(generate->isVisible());
        EXPECT_LT(Field(d, res::enter_password::kField).geometry().right(), generate->x())
            << "the field gives the button room";
        // This step must be queued before Generate is pressed, because the press runs the
        // generator dialog to its end before it returns.
        test.ui.OnDialog(res::password_generator::kTemplate.id, [](platform::Dialog& g) {
            EXPECT_EQ(g.ControlAs<QSpinBox>(res::password_generator::kLength)->value(), 12);
            Press(g, 1);
        });
        Press(d, res::enter_password::kGenerate);
        const QString generated = Field(d, res::enter_password::kField).text();
        // The prompt was given no scripted source, so the characters cannot be foretold; the test
        // checks only the length and the kind that SetGeneratorOptions handed on.
        EXPECT_EQ(generated.size(), 12);
        EXPECT_TRUE(
            std::all_of(generated.begin(), generated.end(), [](QChar c) { return c.isDigit(); }));
        Press(d, 1);
    });
    EXPECT_EQ(prompt.DoModal(), 1);
    EXPECT_EQ(prompt.TakeValue().size(), 12U);
}

}  // namespace
