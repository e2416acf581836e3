// SPDX-License-Identifier: GPL-3.0-or-later
#include "appearance/AppSettings.h"
#include "appearance/ColorValue.h"
#include "appearance/DialogPainting.h"
#include "dialog_base/ProgramDialog.h"
#include "platform/DialogTemplate.h"
#include "settings/LanguagePack.h"
#include "tests/support/FakePackLoader.h"
#include "tests/support/TestPlatform.h"

#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

using appearance::ShadowText;

// 60 x 40 dialog units: 105 x 70 pixels with the dialog font.
constexpr platform::DialogTemplate kSampleTemplate{9001, 60, 40, u"Sample", false, {}};

// A dialog of the program's kind that paints the labels it is given.
class SampleDialog final : public dialog_base::ProgramDialog {
  public:
    SampleDialog(const dialog_base::DialogContext& context, std::vector<ShadowText> texts = {})
        : ProgramDialog(context, kSampleTemplate), texts_(std::move(texts)) {}

  protected:
    void OnPaint(QPainter& painter) override {
        appearance::DrawShadowTexts(painter, texts_, appearance::LabelFont(QFont::NoAntialias));
    }

  private:
    std::vector<ShadowText> texts_;
};

// A picture whose every pixel tells where in the picture it lies.
QImage PatternPicture(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            image.setPixel(x, y, qRgb(x * 251 % 256, y * 97 % 256, (x + y) * 13 % 256));
        }
    }
    return image;
}

// Dialogs on a settings record over a store in a temporary folder.
class DialogPainting : public testing::Test {
  protected:
    // The dialog painted as it appears on the screen.
    [[nodiscard]] QImage Grab(std::vector<ShadowText> texts = {}) {
        SampleDialog dialog({test_.services(packTexts_), pack_, record_}, std::move(texts));
        return dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Makes the picture the background.
    void UsePicture(const QImage& picture) {
        const QString path = dataFolder_.path() + QStringLiteral("/picture.bmp");
        ASSERT_TRUE(picture.save(path, "BMP"));
        record_.SetBackgroundPicture(path);
        ASSERT_NE(record_.GetBackgroundPicture(), nullptr);
    }

    QTemporaryDir dataFolder_;
    testing_support::TestPlatform test_;
    testing_support::FakePackLoader packTexts_{true};
    settings::LanguagePack pack_{test_.services(packTexts_)};
    appearance::AppSettings record_{test_.settings, pack_, dataFolder_.path()};
};

TEST_F(DialogPainting, SmallPictureIsRepeatedFromTheTopLeftAndCutAtTheEdges) {
    const QImage picture = PatternPicture(QSize(8, 6));
    UsePicture(picture);
    const QImage image = Grab();
    ASSERT_EQ(image.size(), QSize(105, 70));
    // Neither 105 nor 70 is a multiple of the picture's size, so the last tiles are cut.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ASSERT_EQ(image.pixel(x, y), picture.pixel(x % 8, y % 6)) << x << "," << y;
        }
    }
}

TEST_F(DialogPainting, LargePictureShowsOnlyItsTopLeftPart) {
    const QImage picture = PatternPicture(QSize(300, 200));
    UsePicture(picture);
    const QImage image = Grab();
    ASSERT_EQ(image.size(), QSize(105, 70));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ASSERT_EQ(image.pixel(x, y), picture.pixel(x, y)) << x << "," << y;
        }
    }
}

// Every pixel of the image has that colour.
void ExpectFlat(const QImage& image, QColor color) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ASSERT_EQ(image.pixelColor(x, y), color) << x << "," << y;
        }
    }
}

TEST_F(DialogPainting, ColourStateIsOneFlatFill) {
    record_.SetBackgroundColor(0x00336699);
    ExpectFlat(Grab(), QColor(0x99, 0x66, 0x33));
}

TEST_F(DialogPainting, NoDefaultPictureGivesTheButtonFace) {
    record_.ReadSettings(QString());
    ASSERT_EQ(record_.picturePath(), QString());
    ExpectFlat(Grab(), appearance::ColorFromValue(appearance::ButtonFaceColor()));
}

TEST_F(DialogPainting, StoredStarAndRedGiveARedDialog) {
    test_.settingsFolder.WriteFile("[Config]\nBitmap=*\nColor=255\n");
    record_.ReadSettings(QString());
    ExpectFlat(Grab(), QColor(255, 0, 0));
}

const QRgb kGrey = qRgb(0x80, 0x80, 0x80);

// The pixels of one colour.
std::set<std::pair<int, int>> PixelsOf(const QImage& image, QRgb color) {
    std::set<std::pair<int, int>> pixels;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == color) {
                pixels.emplace(x, y);
            }
        }
    }
    return pixels;
}

TEST_F(DialogPainting, ShadowTextIsWhiteUnderBlackOnePixelUpAndLeft) {
    record_.SetBackgroundColor(0x00808080);
    const QRect rect(10, 10, 80, 20);
    const QImage image = Grab({{QStringLiteral("Hg"), rect}});
    const auto white = PixelsOf(image, qRgb(255, 255, 255));
    const auto black = PixelsOf(image, qRgb(0, 0, 0));
    ASSERT_FALSE(white.empty());
    ASSERT_FALSE(black.empty());
    // The background shows between the glyphs: nothing but grey, white and black.
    EXPECT_EQ(PixelsOf(image, kGrey).size() + white.size() + black.size(),
              static_cast<std::size_t>(image.width() * image.height()));
    for (const auto& [x, y] : white) {
        EXPECT_TRUE(black.contains({x - 1, y - 1})) << "white at " << x << "," << y;
        EXPECT_TRUE(rect.contains(x, y));
    }
    // Each black pixel has the white glyph's pixel one down and right of it, possibly covered.
    for (const auto& [x, y] : black) {
        EXPECT_FALSE(image.pixel(x + 1, y + 1) == kGrey) << "black at " << x << "," << y;
        EXPECT_TRUE(rect.translated(-1, -1).contains(x, y));
    }
}

TEST_F(DialogPainting, SeveralTextsPaintEveryWhitePassFirst) {
    record_.SetBackgroundColor(0x00808080);
    const QRect rect(20, 20, 60, 20);
    const auto alone = PixelsOf(Grab({{QStringLiteral("Hg"), rect}}), qRgb(0, 0, 0));
    // The second text's white lies exactly where the first text's black does.
    const QImage both =
        Grab({{QStringLiteral("Hg"), rect}, {QStringLiteral("Hg"), rect.translated(-1, -1)}});
    std::set<std::pair<int, int>> expected = alone;
    for (const auto& [x, y] : alone) {
        expected.emplace(x - 1, y - 1);
    }
    EXPECT_EQ(PixelsOf(both, qRgb(0, 0, 0)), expected);
}

TEST_F(DialogPainting, ShadowTextIsCutAtTheRightOfItsRectangle) {
    record_.SetBackgroundColor(0x00808080);
    const QRect rect(10, 10, 12, 20);
    const QImage image = Grab({{QStringLiteral("WWWWWW"), rect}});
    for (const auto& [x, y] : PixelsOf(image, qRgb(255, 255, 255))) {
        EXPECT_LE(x, rect.right());
    }
    ASSERT_FALSE(PixelsOf(image, qRgb(255, 255, 255)).empty());
}

TEST(LabelFont, IsTheBoldDialogFont) {
    const QFont font = appearance::LabelFont();
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(font.family(), platform::DialogFont().family());
    EXPECT_EQ(font.pointSize(), platform::DialogFont().pointSize());
}

}  // namespace
