// SPDX-License-Identifier: GPL-3.0-or-later
#include "appearance/AppSettings.h"

#include "appearance/ColorValue.h"
#include "packs/PackNames.h"
#include "settings/LanguagePack.h"
#include "tests/support/FakePackLoader.h"
#include "tests/support/TestPlatform.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using appearance::AppSettings;

// This value name holds only because the fixture puts it into the pack's text; the picture and
// colour names below do not come from the pack.
const QString kLastFile = QStringLiteral("LastFile");
const QString kBitmap = QStringLiteral("Bitmap");
const QString kColor = QStringLiteral("Color");
// As the stored picture value, a star means that no picture is wanted, which differs from having
// no value at all.
const QString kStar = QStringLiteral("*");

// Saves a plain picture of that size and colour as a Windows bitmap file.
void SavePicture(const QString& path, QSize size, QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    // The format is given explicitly, so the path needs no particular ending. A failed ASSERT
    // leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(image.save(path, "BMP"));
}

// A settings record over a store in a temporary folder, a pack whose text
// packs::Text::kLastSafeFileSetting names the
// last-file value "LastFile", and a data folder of its own.
class AppSettingsTest : public testing::Test {
  protected:
    // This body runs after pack_ and record_ have been built, so it relies on the texts being
    // looked up later, when settings are read or written. The default safe file points to a path
    // that does not exist; otherwise a test without a stored path could pick up a real file.
    AppSettingsTest() {
        packTexts_.texts[packs::Number(packs::Text::kLastSafeFileSetting)] = kLastFile;
        packTexts_.texts[packs::Number(packs::Text::kDefaultSafeFile)] =
            QStringLiteral("/nonexistent/default.vlt");
    }

    // Writes the store's file by hand before the record first reads it.
    void StoreFile(const QByteArray& values) {
        // The values follow the section line as "name=value" lines, each ended by a line break.
        test_.settingsFolder.WriteFile(QByteArrayLiteral("[Config]\n") + values);
    }

    // A stored value as text, or nothing.
    [[nodiscard]] std::optional<QString> Stored(const QString& name) const {
        // An absent value stays apart from an empty one, so a test can tell "never written" or
        // "removed" from "written as empty text".
        const std::optional<QVariant> value = test_.settings.Read(name);
        return value ? std::optional<QString>(value->toString()) : std::nullopt;
    }

    // The record looks for its default picture under this name in the data folder it was given.
    // The folder starts empty, so a test has a default picture only if it saves one here.
    [[nodiscard]] QString DefaultPicture() const {
        return dataFolder_.path() + QStringLiteral("/Varnholt1.bmp");
    }

    [[nodiscard]] QString InData(const QString& name) const {
        return dataFolder_.path() + u'/' + name;
    }

    // The button-face colour differs from the colours the tests store.
    void SetUp() override { ASSERT_NE(appearance::ButtonFaceColor(), 255u); }

    // The order of these members matters, as they are built from top to bottom: the pack needs the
    // platform and the loader, and the record needs the store, the pack and the folder's path.
    QTemporaryDir dataFolder_;
    testing_support::TestPlatform test_;
    testing_support::FakePackLoader packTexts_{true};
    settings::LanguagePack pack_{test_.services(packTexts_)};
    AppSettings record_{test_.settings, pack_, dataFolder_.path()};
};

// Reading puts the default picture's path into the record, and the following write stores it. No
// last file is known, so no value for it appears in the store.
TEST_F(AppSettingsTest, FirstStartShowsTheDefaultPictureAndStoresIt) {
    SavePicture(DefaultPicture(), QSize(4, 3), Qt::darkCyan);
    // A null path stands for a start without a file on the command line.
    record_.ReadSettings(QString());
    ASSERT_NE(record_.GetBackgroundPicture(), nullptr);
    EXPECT_EQ(record_.GetBackgroundPicture()->size(), QSize(4, 3));
    EXPECT_EQ(record_.picturePath(), DefaultPicture());
    EXPECT_EQ(record_.GetBackgroundColor(), appearance::ButtonFaceColor());
    EXPECT_EQ(record_.GetLastFilePath(), QString());

    record_.WriteSettings();
    EXPECT_EQ(Stored(kBitmap), DefaultPicture());
    EXPECT_EQ(Stored(kColor), QString::number(appearance::ButtonFaceColor()));
    EXPECT_EQ(Stored(kLastFile), std::nullopt);
}

// Without the default picture the path stays empty rather than becoming a star, and an empty path
// is not written. The colour is stored all the same.
TEST_F(AppSettingsTest, FirstStartWithoutTheDefaultPictureUsesTheButtonFaceAndStoresNoPicture) {
    record_.ReadSettings(QString());
    EXPECT_EQ(record_.GetBackgroundPicture(), nullptr);
    EXPECT_EQ(record_.picturePath(), QString());
    EXPECT_EQ(record_.GetBackgroundColor(), appearance::ButtonFaceColor());

    record_.WriteSettings();
    EXPECT_EQ(Stored(kBitmap), std::nullopt);
    EXPECT_EQ(Stored(kColor), QString::number(appearance::ButtonFaceColor()));
}

// The default picture exists here, so a null picture shows that the star keeps it from being used.
// Red sits in the lowest byte of a colour value: 255 is 0x000000FF, which gives red 255, green 0
// and blue 0.
TEST_F(AppSettingsTest, AStarForThePictureAndAStoredRedGiveNoPictureAndPureRed) {
    SavePicture(DefaultPicture(), QSize(4, 3), Qt::darkCyan);
    StoreFile("Bitmap=*\nColor=255\n");
    record_.ReadSettings(QString());
    EXPECT_EQ(record_.GetBackgroundPicture(), nullptr);
    EXPECT_EQ(record_.picturePath(), kStar);
    EXPECT_EQ(appearance::ColorFromValue(record_.GetBackgroundColor()), QColor(255, 0, 0));
}

// A stored colour counts only beside a stored picture value, even if that is just a star. Tests
// that want their colour read must therefore store "Bitmap" too.
TEST_F(AppSettingsTest, ColourWithoutPictureGivesWayToTheButtonFace) {
    StoreFile("Color=255\n");
    record_.ReadSettings(QString());
    EXPECT_EQ(record_.GetBackgroundColor(), appearance::ButtonFaceColor());
}

// Picture and colour are kept side by side: loading the picture does not reset the colour to the
// button face.
TEST_F(AppSettingsTest, StoredPictureLoadsWithTheStoredColour) {
    const QString picture = InData(QStringLiteral("mine.bmp"));
    SavePicture(picture, QSize(5, 5), Qt::yellow);
    StoreFile("Bitmap=" + picture.toUtf8() + "\nColor=255\n");
    record_.ReadSettings(QString());
    ASSERT_NE(record_.GetBackgroundPicture(), nullptr);
    EXPECT_EQ(record_.GetBackgroundPicture()->toImage().pixelColor(2, 2), QColor(Qt::yellow));
    EXPECT_EQ(record_.picturePath(), picture);
    EXPECT_EQ(record_.GetBackgroundColor(), 255u);
}

// A stored picture that no longer loads turns into a star in the record at once, and the store
// follows at the next write. This differs from a missing default picture, which leaves the path
// empty.
TEST_F(AppSettingsTest, DeletedPictureGivesTheColourAndStarAfterTheNextWrite) {
    const QString picture = InData(QStringLiteral("gone.bmp"));
    SavePicture(picture, QSize(5, 5), Qt::yellow);
    StoreFile("Bitmap=" + picture.toUtf8() + "\nColor=255\n");
    // The picture is removed after its path has been stored, so the read meets a well-formed path
    // with no file behind it.
    ASSERT_TRUE(QFile::remove(picture));
    record_.ReadSettings(QString());
    EXPECT_EQ(record_.GetBackgroundPicture(), nullptr);
    EXPECT_EQ(record_.picturePath(), kStar);
    EXPECT_EQ(record_.GetBackgroundColor(), 255u);

    record_.WriteSettings();
    EXPECT_EQ(Stored(kBitmap), kStar);
}

// The command-line path lives in the record alone until settings are written. The second read,
// with a null path, brings the stored one back, so nothing of the first read lingers.
TEST_F(AppSettingsTest, CommandLinePathWinsAndLeavesTheStoredOneAlone) {
    StoreFile("LastFile=/safes/stored.vlt\n");
    record_.ReadSettings(QStringLiteral("/safes/command line.vlt"));
    EXPECT_EQ(record_.GetLastFilePath(), QStringLiteral("/safes/command line.vlt"));
    EXPECT_EQ(Stored(kLastFile), QStringLiteral("/safes/stored.vlt"));

    record_.ReadSettings(QString());
    EXPECT_EQ(record_.GetLastFilePath(), QStringLiteral("/safes/stored.vlt"));
}

// The value's name is taken from the pack at the time of each read and write, not once at
// construction. After a language change the record thus uses another value and leaves the one
// under the old name as it was.
TEST_F(AppSettingsTest, LastFileFollowsTheNameThePackGivesIt) {
    StoreFile("LastFile=/safes/us.vlt\nLetzteDatei=/safes/de.vlt\n");
    record_.ReadSettings(QString());
    EXPECT_EQ(record_.GetLastFilePath(), QStringLiteral("/safes/us.vlt"));

    // Changing the loader's text under a living record stands in for a switch of language.
    packTexts_.texts[packs::Number(packs::Text::kLastSafeFileSetting)] =
        QStringLiteral("LetzteDatei");
    record_.ReadSettings(QString());
    EXPECT_EQ(record_.GetLastFilePath(), QStringLiteral("/safes/de.vlt"));

    // The write goes to "LetzteDatei" only; "LastFile" must still hold the path from the start of
    // the test.
    record_.SetLastFilePath(QStringLiteral("/safes/new.vlt"));
    record_.WriteSettings();
    EXPECT_EQ(Stored(QStringLiteral("LetzteDatei")), QStringLiteral("/safes/new.vlt"));
    EXPECT_EQ(Stored(kLastFile), QStringLiteral("/safes/us.vlt"));
}

// The stored path has 301 characters, a slash and 300 times "x". It is treated as if absent, not
// cut short, and it does not hinder the later write of a shorter path.
TEST_F(AppSettingsTest, TooLongStoredPathReadsAsAbsentAndIsReplacedAtTheNextWrite) {
    StoreFile("LastFile=/" + QByteArray(300, 'x') + "\n");
    record_.ReadSettings(QString());
    EXPECT_EQ(record_.GetLastFilePath(), QString());
    record_.SetLastFilePath(QStringLiteral("/safes/short.vlt"));
    record_.WriteSettings();
    EXPECT_EQ(Stored(kLastFile), QStringLiteral("/safes/short.vlt"));
}

// A store that records the writes and deletes it passes on, in order.
class RecordingStore final : public settings_file::SettingsStore {
  public:
    // Ensure, Exists and Read are passed on without a record, so the list holds nothing but
    // changes to the store.
    [[nodiscard]] bool Ensure() override { return store_.Ensure(); }
    [[nodiscard]] bool Exists() const override { return store_.Exists(); }
    [[nodiscard]] std::optional<QVariant> Read(const QString& name) const override {
        return store_.Read(name);
    }
    [[nodiscard]] bool Write(const QString& name, const QVariant& value) override {
        // The call is noted before it is passed on, so a write that fails is listed too. The value
        // is noted as text, which makes the sign of a stored number visible.
        calls.push_back(QStringLiteral("write ") + name + u'=' + value.toString());
        return store_.Write(name, value);
    }
    [[nodiscard]] bool Remove(const QString& name) override {
        calls.push_back(QStringLiteral("remove ") + name);
        return store_.Remove(name);
    }

    std::vector<QString> calls;

  private:
    settings_file::FileSettingsStore store_;
};

// The order is last file, picture, colour, in both rounds. A path of nullopt removes its value
// instead of writing an empty one, and choosing a colour makes the picture a star.
TEST_F(AppSettingsTest, WriteSettingsWritesTheThreeValuesInOrder) {
    RecordingStore recording;
    AppSettings record(recording, pack_, dataFolder_.path());
    record.SetLastFilePath(QStringLiteral("/safes/a.vlt"));
    record.SetBackgroundColor(0x00FFFFFF);
    record.WriteSettings();
    record.SetLastFilePath(std::nullopt);
    // The colour is stored as a signed 32-bit decimal: 0x00FFFFFF is written as 16777215, while
    // 0xFFFFFFFF has its top bit set and is written as -1.
    record.SetBackgroundColor(0xFFFFFFFF);
    record.WriteSettings();
    const std::vector<QString> expected{
        QStringLiteral("write LastFile=/safes/a.vlt"),
        QStringLiteral("write Bitmap=*"),
        QStringLiteral("write Color=16777215"),
        QStringLiteral("remove LastFile"),
        QStringLiteral("write Bitmap=*"),
        QStringLiteral("write Color=-1"),
    };
    EXPECT_EQ(recording.calls, expected);
}

// The picture is loaded first, so that there is something to drop. The colour 0x00336699 is read
// from its low end: red 0x99, green 0x66, blue 0x33.
TEST_F(AppSettingsTest, ChoosingAColourDropsThePicture) {
    const QString picture = InData(QStringLiteral("mine.bmp"));
    SavePicture(picture, QSize(5, 5), Qt::yellow);
    record_.SetBackgroundPicture(picture);
    ASSERT_NE(record_.GetBackgroundPicture(), nullptr);
    EXPECT_EQ(record_.picturePath(), picture);

    record_.SetBackgroundColor(0x00336699);
    EXPECT_EQ(record_.GetBackgroundPicture(), nullptr);
    EXPECT_EQ(record_.picturePath(), kStar);
    EXPECT_EQ(appearance::ColorFromValue(record_.GetBackgroundColor()), QColor(0x99, 0x66, 0x33));
}

// What SetBackgroundPicture is given, and whether the picture state follows.
struct PictureCase {
    // The name also becomes the last part of the test's name, so it must be unique in the table
    // and hold only letters, digits and underscores.
    const char* name;
    QByteArray fileContent;  // written to the file "picture" in the data folder; empty: none
    bool useStar;            // pass "*" instead of the file
    // True if a picture is expected to load; otherwise the record must end with a null picture and
    // a star as its path.
    bool loads;
};

// GoogleTest finds this overload through the type's namespace and prints the row's name instead of
// its raw bytes.
void PrintTo(const PictureCase& row, std::ostream* out) {
    *out << row.name;
}

// A Windows bitmap header that announces a picture 0 pixels wide.
QByteArray ZeroWidthBitmap() {
    // The 54 bytes are the 14-byte file header and the 40-byte information header. No pixel data
    // follows, as a picture without width has none.
    QByteArray bytes(54, '\0');
    // Numbers in a bitmap file are stored low byte first. For put(10, 54, 4) the bytes at offsets
    // 10 to 13 become 0x36, 0, 0, 0.
    auto put = [&bytes](int offset, quint32 value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFFu);
        }
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, 54, 4);   // file size
    put(10, 54, 4);  // pixel data offset
    put(14, 40, 4);  // header size
    put(18, 0, 4);   // width
    put(22, 4, 4);   // height
    put(26, 1, 2);   // planes
    put(28, 24, 2);  // bits per pixel
    return bytes;
}

// Both bases are needed: the fixture supplies the record and the folder, the other one GetParam()
// with the table's row.
class ChosenPicture : public AppSettingsTest, public testing::WithParamInterface<PictureCase> {};

TEST_P(ChosenPicture, LeadsToThePictureOrTheColourState) {
    const PictureCase& row = GetParam();
    const QString path = InData(QStringLiteral("picture"));
    // Empty content leaves the path without a file, which is what the "missing_file" row relies
    // on.
    if (!row.fileContent.isEmpty()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(row.fileContent), row.fileContent.size());
    }
    // The colour is set before the picture, since setting it afterwards would drop the picture and
    // make the rows that load fail.
    record_.SetBackgroundColor(0x00336699);
    record_.SetBackgroundPicture(row.useStar ? kStar : path);
    EXPECT_EQ(record_.GetBackgroundPicture() != nullptr, row.loads);
    // A path that does not load is not kept for later; the record holds a star in its place.
    EXPECT_EQ(record_.picturePath(), row.loads ? path : kStar);
    // The colour stays as it was chosen.
    EXPECT_EQ(record_.GetBackgroundColor(), 0x00336699u);
}

// The table holds file contents, not paths, because each test has its own temporary folder. The
// picture is therefore encoded into memory here and written out by the test.
QByteArray BitmapFile() {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChosenPicture,
    testing::Values(PictureCase{"bitmap_file", BitmapFile(), false, true},
                    PictureCase{"star", {}, true, false},
                    PictureCase{"missing_file", {}, false, false},
                    PictureCase{"not_a_picture", QByteArrayLiteral("plain text"), false, false},
                    PictureCase{"zero_width_picture", ZeroWidthBitmap(), false, false}),
    [](const testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

// Only a regular file is read as a picture: a named pipe (which would wait for a writer) and a
// folder give the colour at once, while a link to a picture file is followed.
TEST_F(AppSettingsTest, OnlyRegularFilesAreReadAsPictures) {
    // Pipe and folder both carry a ".bmp" ending, so the kind of file decides and not its name. No
    // writer ever opens the pipe, so a plain open for reading would hang this test.
    const QString pipe = InData(QStringLiteral("pipe.bmp"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString folder = InData(QStringLiteral("folder.bmp"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString picture = InData(QStringLiteral("real.bmp"));
    SavePicture(picture, QSize(2, 2), Qt::red);
    const QString link = InData(QStringLiteral("link.bmp"));
    ASSERT_TRUE(QFile::link(picture, link));

    // The record has no picture when the loop starts, so the star after each call must come from
    // the refusal itself.
    for (const QString& refused : {pipe, folder}) {
        record_.SetBackgroundPicture(refused);
        EXPECT_EQ(record_.GetBackgroundPicture(), nullptr) << refused.toStdString();
        EXPECT_EQ(record_.picturePath(), kStar) << refused.toStdString();
    }
    record_.SetBackgroundPicture(link);
    // The pointer is checked with ASSERT because the next line reads through it.
    ASSERT_NE(record_.GetBackgroundPicture(), nullptr);
    EXPECT_EQ(record_.GetBackgroundPicture()->size(), QSize(2, 2));
    // The link's own path is kept, not the path of the picture it leads to.
    EXPECT_EQ(record_.picturePath(), link);
}

// Setting the last file path clears the mark, whether a path or nullopt is given. The mark is set
// again in between, so the second check does not profit from the first clearing. A path of nullopt
// is read back as an empty string.
TEST_F(AppSettingsTest, LastFilePathAndNoFileMark) {
    record_.SetNoFileMark(1);
    EXPECT_EQ(record_.GetNoFileMark(), 1);
    record_.SetLastFilePath(QStringLiteral("/safes/a.vlt"));
    EXPECT_EQ(record_.GetLastFilePath(), QStringLiteral("/safes/a.vlt"));
    EXPECT_EQ(record_.GetNoFileMark(), 0);
    record_.SetNoFileMark(1);
    record_.SetLastFilePath(std::nullopt);
    EXPECT_EQ(record_.GetLastFilePath(), QString());
    EXPECT_EQ(record_.GetNoFileMark(), 0);
}

// A stored "Color" text and the colour value it gives.
struct ColorCase {
    const char* name;
    // This text goes into the settings file as it stands, so quotes and backslashes in it are read
    // by the store's file format first.
    QByteArray stored;
    std::uint32_t expected;
};

// A failing row is reported by its name, as with the picture rows.
void PrintTo(const ColorCase& row, std::ostream* out) {
    *out << row.name;
}

class StoredColour : public AppSettingsTest, public testing::WithParamInterface<ColorCase> {};

TEST_P(StoredColour, ReadsAsADecimalNumber) {
    // The star for the picture is needed: without a stored "Bitmap" value the colour would be
    // ignored and the button face returned.
    StoreFile("Bitmap=*\nColor=" + GetParam().stored + "\n");
    record_.ReadSettings(QString());
    EXPECT_EQ(record_.GetBackgroundColor(), GetParam().expected);
}

// Leading blanks and tabs are skipped, one sign may follow, and digits are read up to the first
// other character; without digits the value is 0. So "12abc" gives 12, while "- 5" and "+-5" give
// 0. Numbers outside the signed 32-bit range stop at its ends: 99999999999 becomes 2147483647, or
// 0x7FFFFFFF, and -99999999999 becomes -2147483648, which is 0x80000000 when taken as unsigned. In
// the same way -1 turns into 0xFFFFFFFF.
INSTANTIATE_TEST_SUITE_P(
    Table, StoredColour,
    testing::Values(ColorCase{"plain", "255", 255u}, ColorCase{"white", "16777215", 0x00FFFFFFu},
                    ColorCase{"leading_blanks", "\"  42\"", 42u},
                    ColorCase{"leading_tab", "\\t7", 7u}, ColorCase{"plus", "+7", 7u},
                    ColorCase{"minus_one", "-1", 0xFFFFFFFFu},
                    ColorCase{"stops_at_letter", "12abc", 12u}, ColorCase{"no_digits", "abc", 0u},
                    ColorCase{"sign_then_blank", "- 5", 0u}, ColorCase{"two_signs", "+-5", 0u},
                    ColorCase{"too_large", "99999999999", 0x7FFFFFFFu},
                    ColorCase{"too_small", "-99999999999", 0x80000000u}),
    [](const testing::TestParamInfo<ColorCase>& info) { return std::string(info.param.name); });

// The default safe file of text packs::Text::kDefaultSafeFile, under a documents folder of the
// test's own.
class DefaultSafeFile : public AppSettingsTest {
  protected:
    // Overriding SetUp hides the base version, so it is called by hand to keep its check of the
    // button-face colour.
    void SetUp() override {
        AppSettingsTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(documents_.path() + QStringLiteral("/Papers")));
        // Qt takes the documents folder from "user-dirs.dirs" in the folder that XDG_CONFIG_HOME
        // names. A file of the test's own keeps the user's real documents out of the test.
        QFile dirs(config_.path() + QStringLiteral("/user-dirs.dirs"));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"" + documents_.path().toUtf8() + "/Papers\"\n");
        // Closing writes out the buffered line, which must be on disk before the settings are
        // read.
        dirs.close();
        // The old value is saved before it is replaced, since the environment belongs to the whole
        // process and later tests see it too.
        oldConfigHome_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        // This replaces the path the base constructor set. "%DOCUMENTS%" is filled in with the
        // folder above, which gives the path that DefaultPath() builds.
        packTexts_.texts[packs::Number(packs::Text::kDefaultSafeFile)] =
            QStringLiteral("%DOCUMENTS%/default.vlt");
    }
    void TearDown() override {
        // A null array means the variable was not set, so it is removed again. A variable that was
        // set to empty text is not null and gets its empty value back.
        if (oldConfigHome_.isNull()) {
            qunsetenv("XDG_CONFIG_HOME");
        } else {
            qputenv("XDG_CONFIG_HOME", oldConfigHome_);
        }
    }

    [[nodiscard]] QString DefaultPath() const {
        return documents_.path() + QStringLiteral("/Papers/default.vlt");
    }

    QTemporaryDir config_;
    QTemporaryDir documents_;
    QByteArray oldConfigHome_;
};

// An empty file is enough: what counts here is that the file opens, not what it holds.
TEST_F(DefaultSafeFile, IsTheLastFileWhenItOpens) {
    QFile file(DefaultPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    record_.ReadSettings(QString());
    EXPECT_EQ(record_.GetLastFilePath(), DefaultPath());
    // Reading does not store it.
    EXPECT_EQ(Stored(kLastFile), std::nullopt);
}

// Nothing is created at the default path, so the last file stays empty instead of naming a file
// that is not there.
TEST_F(DefaultSafeFile, IsNotTakenWhenItDoesNotOpen) {
    record_.ReadSettings(QString());
    EXPECT_EQ(record_.GetLastFilePath(), QString());
}

// mkpath makes a folder with the safe file's own name. The path exists, but it is no file and must
// be refused.
TEST_F(DefaultSafeFile, IsNotTakenWhenItIsAFolder) {
    ASSERT_TRUE(QDir().mkpath(DefaultPath()));
    record_.ReadSettings(QString());
    EXPECT_EQ(record_.GetLastFilePath(), QString());
}

}  // namespace

namespace {

// Opening a FIFO for reading waits for a writer: the default safe file must not be tried so.
TEST_F(DefaultSafeFile, IsNotTakenWhenItIsAFifoAndNothingWaits) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(DefaultPath()).constData(), 0600), 0);
    // The flag is shared by two threads, the test setting it and the watchdog polling it, so it
    // has to be atomic.
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        // 200 rounds of 10 milliseconds give the read about two seconds. If the flag is set
        // earlier, the loop ends at its next check, so a passing test does not wait the full time.
        for (int i = 0; i < 200 && !done; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!done) {
            // Unblocks a reader that waits on the FIFO, so that the test fails instead of hanging.
            const int writer =
                ::open(QFile::encodeName(DefaultPath()).constData(), O_WRONLY | O_NONBLOCK);
            // A non-blocking open for writing fails if no reader has the FIFO open, so there may
            // be nothing to close. If a reader is waiting, this open releases it, and the close
            // then gives it the end of the file.
            if (writer >= 0) {
                ::close(writer);
            }
        }
    });
    record_.ReadSettings(QString());
    // The flag must be set before the join, or the test would sit out the watchdog's two seconds.
    // The join itself cannot be left out, because destroying a thread that is still joinable ends
    // the program.
    done = true;
    watchdog.join();
    EXPECT_EQ(record_.GetLastFilePath(), QString());
}

}  // namespace
