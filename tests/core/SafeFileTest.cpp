// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "safe/ciphers/DesCipher.h"
#include "safe/forms/SafeFile.h"
#include "safe/forms/SafeFilePieces.h"

namespace {

using safe::ReadSafeFile;
using safe::SecretText;
using safe::WriteSafeFile;
using testing::ElementsAre;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

// Builds a file byte by byte from the layout, independent of the writer.
class Layout {
  public:
    // Appends the characters up to, but not including, the terminating zero, so a magic takes
    // exactly its own four bytes. Like the other appenders it returns the layout itself, so that
    // the fields can be chained in file order.
    Layout& Ascii(const char* text) {
        for (; *text != '\0'; ++text) {
            bytes_.push_back(static_cast<std::uint8_t>(*text));
        }
        return *this;
    }
    Layout& U16(std::uint16_t value) {
        // The low byte goes first: 0x20AC is stored as AC 20.
        bytes_.push_back(static_cast<std::uint8_t>(value & 0xFF));
        bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
        return *this;
    }
    Layout& I32(std::int32_t value) {
        // Shifting the unsigned form keeps negative counts well defined: -1 becomes four FF bytes
        // and -8 becomes F8 FF FF FF.
        const auto bits = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i) {
            bytes_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
        }
        return *this;
    }
    Layout& Raw(const Bytes& more) {
        bytes_.insert(bytes_.end(), more.begin(), more.end());
        return *this;
    }
    // The reference points into the layout, so with a temporary Layout() it has to be used or
    // copied within the same statement.
    [[nodiscard]] const Bytes& bytes() const { return bytes_; }

  private:
    Bytes bytes_;
};

std::uint16_t Sum(std::u16string_view text) {
    // Each UTF-16 unit counts by itself, so a surrogate pair adds two numbers. "hello" gives 104 +
    // 101 + 108 + 108 + 111 = 532. Wrapping of the unsigned total would not matter, since just the
    // low 16 bits are kept.
    unsigned sum = 0;
    for (const char16_t unit : text) {
        sum += unit;
    }
    return static_cast<std::uint16_t>(sum & 0xFFFF);
}

// The header words: the protecting text masked with the scrambled checksum, each scrambled
// again, last unit first.
Layout& HeaderWords(Layout& layout, std::u16string_view protecting, std::uint16_t checksum) {
    // The caller has to pass the same checksum it wrote into the checksum field, or the words
    // would unmask to another text.
    const std::uint16_t mask = safe::Scramble16(checksum);
    for (std::size_t k = 0; k < protecting.size(); ++k) {
        // For k = 0 this takes the last unit, so "abc" is written as c, b, a.
        const char16_t unit = protecting[protecting.size() - 1 - k];
        layout.U16(safe::Scramble16(static_cast<std::uint16_t>(unit ^ mask)));
    }
    return layout;
}

// The cipher bytes: the units high byte first, zero fill to a block, then CBC decryption under
// the key derived from the checksum.
Bytes CipherBytes(std::u16string_view text) {
    Bytes plain;
    for (const char16_t unit : text) {
        // High byte first here, the opposite of Layout::U16: 'h' becomes 00 68.
        plain.push_back(static_cast<std::uint8_t>(unit >> 8));
        plain.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    }
    const std::size_t length = plain.size();
    // Rounds up to whole eight-byte blocks: 10 bytes become (10 + 7) / 8 * 8 = 16, while 16 stays
    // 16. The unpadded length is taken before this, because EncryptBuffer gets both.
    plain.resize((length + 7) / 8 * 8);
    Bytes out(plain.size());
    safe::DesCipher cipher;
    // The key follows from the text alone, so the password has no influence on these bytes.
    safe::DeriveSafeKey(Sum(text), cipher);
    std::size_t outLength = 0;
    EXPECT_EQ(cipher.EncryptBuffer(plain, length, out, outLength), 0);
    return out;
}

// The fields take 14 + 2 * words + cipher bytes in total, so "hello" with "pw" makes a file of 14
// + 4 + 16 = 34 bytes.
Bytes EncipheredFile(const char* magic, std::u16string_view text, std::u16string_view protecting) {
    Layout layout;
    layout.Ascii(magic).U16(Sum(text)).I32(static_cast<std::int32_t>(protecting.size()));
    HeaderWords(layout, protecting, Sum(text));
    const Bytes cipher = text.empty() ? Bytes{} : CipherBytes(text);
    layout.I32(static_cast<std::int32_t>(cipher.size())).Raw(cipher);
    return layout.bytes();
}

class SafeFileTest : public testing::Test {
  protected:
    std::filesystem::path File() const { return folder_ / "safe.vlt"; }
    // Leaves the text and the password in the fixture. The tests expect 0 for success, 1 for a
    // checksum that does not match and -1 for a file that is refused. A second Read() in one test
    // starts from what the first one left.
    int Read() { return ReadSafeFile(File(), text_, password_, folder_.environment()); }

    TempFolder folder_;
    SecretText text_;
    SecretText password_;
};

TEST_F(SafeFileTest, EmptyTextWithAPasswordIsHeaderOnly) {
    ASSERT_EQ(WriteSafeFile(File(), u"", u"abc", true, folder_.environment()), 0);
    Layout expected;
    expected.Ascii("JWCC").U16(0).I32(3);
    // The checksum of an empty text is 0, and the closing I32(0) is the cipher length, after which
    // the file ends.
    HeaderWords(expected, u"abc", 0).I32(0);
    // Magic 4, checksum 2, word count 4 and cipher length 4 make 14; the three password units add
    // two bytes each, 20 in all.
    EXPECT_EQ(ReadBytes(File()).size(), 14U + 2 * 3);
    EXPECT_EQ(ReadBytes(File()), expected.bytes());

    ASSERT_EQ(Read(), 0);
    EXPECT_TRUE(text_.empty());
    EXPECT_EQ(password_, std::u16string_view(u"abc"));
}

TEST_F(SafeFileTest, FiveUnitsGiveSixteenCipherBytesAndThreeFillUnitsOnReading) {
    const std::u16string_view text = u"hello";
    ASSERT_EQ(WriteSafeFile(File(), text, u"pw", true, folder_.environment()), 0);
    const Bytes expected = EncipheredFile("JWCC", text, u"pw");
    EXPECT_EQ(ReadBytes(File()), expected);
    // L sits after the two header words.
    EXPECT_EQ(expected[14], 16);

    ASSERT_EQ(Read(), 0);
    // Ten bytes were filled up to sixteen, so eight units come back and the reader leaves the
    // three zero ones in place. The length 8 has to be given, since a view built from the pointer
    // alone would stop at the first zero.
    EXPECT_EQ(text_.view(), std::u16string_view(u"hello\0\0\0", 8));
    EXPECT_EQ(password_, std::u16string_view(u"pw"));
}

TEST_F(SafeFileTest, MixedScriptsReadBackWithAMatchingChecksum) {
    // These are 11 units, as the last character is a surrogate pair. Their 22 bytes are filled to
    // 24, so one zero unit follows on reading, and substr drops it before the comparison.
    const std::u16string_view text = u"\u00E4\u0416\u20AC line\n\U0001F512";
    ASSERT_EQ(WriteSafeFile(File(), text, u"\u00DF\u0436", true, folder_.environment()), 0);
    EXPECT_EQ(ReadBytes(File()), EncipheredFile("JWCC", text, u"\u00DF\u0436"));
    ASSERT_EQ(Read(), 0);
    EXPECT_EQ(text_.view().substr(0, text.size()), text);
    EXPECT_EQ(password_, std::u16string_view(u"\u00DF\u0436"));
}

TEST_F(SafeFileTest, CodeFormHoldsTheCodeButReadsWithAnEmptyPassword) {
    ASSERT_EQ(WriteSafeFile(File(), u"0\nc\nx\n\n\n", u"code", false, folder_.environment()), 0);
    EXPECT_EQ(ReadBytes(File()), EncipheredFile("JWNC", u"0\nc\nx\n\n\n", u"code"));
    ASSERT_EQ(Read(), 0);
    EXPECT_TRUE(password_.empty());
    // The text has eight units, exactly two blocks, so no fill follows. Asking for nine units lets
    // a surplus one show up as a difference.
    EXPECT_EQ(text_.view().substr(0, 9), std::u16string_view(u"0\nc\nx\n\n\n"));
}

TEST_F(SafeFileTest, PlainFormIsLittleEndianUnitsAfterTheMagic) {
    // With an empty password the magic is JWNN whichever flag is passed: true here, false in the
    // second write.
    ASSERT_EQ(WriteSafeFile(File(), u"", u"", true, folder_.environment()), 0);
    EXPECT_EQ(ReadBytes(File()), (Bytes{'J', 'W', 'N', 'N'}));
    ASSERT_EQ(Read(), 0);
    EXPECT_TRUE(text_.empty());

    ASSERT_EQ(WriteSafeFile(File(), u"A\u20AC", u"", false, folder_.environment()), 0);
    EXPECT_EQ(ReadBytes(File()), (Bytes{'J', 'W', 'N', 'N', 0x41, 0x00, 0xAC, 0x20}));
    ASSERT_EQ(Read(), 0);
    EXPECT_EQ(text_, std::u16string_view(u"A\u20AC"));
    EXPECT_TRUE(password_.empty());
    // The plain form is written without a backup copy; only the two readings made copies, each
    // its own although they share a second.
    EXPECT_THAT(TempFolder::FileNames(folder_.Backups()),
                ElementsAre("21122003-013005-2.vlt", "21122003-013005.vlt", "index"));
}

TEST_F(SafeFileTest, APlainTextHoldingAZeroUnitIsRefusedSinceItWouldComeBackCut) {
    ASSERT_EQ(WriteSafeFile(File(), u"before", u"", false, folder_.environment()), 0);
    const Bytes previous = ReadBytes(File());
    using namespace std::string_view_literals;
    // The sv suffix keeps the embedded zero and the units behind it; a view made from the pointer
    // alone would end at "ab" and hold no zero unit to refuse.
    EXPECT_EQ(WriteSafeFile(File(), u"ab\0cd"sv, u"", false, folder_.environment()), -1);
    EXPECT_EQ(WriteSafeFile(File(), u"abcd\0"sv, u"", true, folder_.environment()), -1);
    EXPECT_EQ(ReadBytes(File()), previous);
    // The enciphered forms carry the unit: only a line that starts with it ends the text.
    ASSERT_EQ(WriteSafeFile(File(), u"ab\0cd"sv, u"p", true, folder_.environment()), 0);
    ASSERT_EQ(Read(), 0);
    EXPECT_EQ(text_.view().substr(0, 5), u"ab\0cd"sv);
}

TEST_F(SafeFileTest, PlainFormEndsAtTheFirstZeroUnitAndIgnoresAnOddByte) {
    WriteBytes(File(), Layout().Ascii("JWNN").U16('a').U16('b').U16(0).U16('c').bytes());
    ASSERT_EQ(Read(), 0);
    EXPECT_EQ(text_, std::u16string_view(u"ab"));
    // The bytes 61 62 form the unit 0x6261, low byte first. The third byte is half a unit and is
    // dropped without failing the read.
    WriteBytes(File(), Layout().Ascii("JWNNab").Raw({'c'}).bytes());
    ASSERT_EQ(Read(), 0);
    EXPECT_EQ(text_, std::u16string_view(u"\u6261"));
}

TEST_F(SafeFileTest, TwoWritesOfTheSameContentGiveIdenticalFiles) {
    ASSERT_EQ(WriteSafeFile(File(), u"some text", u"pass", true, folder_.environment()), 0);
    const Bytes first = ReadBytes(File());
    ASSERT_EQ(
        WriteSafeFile(folder_ / "other.vlt", u"some text", u"pass", true, folder_.environment()),
        0);
    EXPECT_EQ(ReadBytes(folder_ / "other.vlt"), first);
}

TEST_F(SafeFileTest, BytesAfterTheCipherBytesAreIgnored) {
    // The reader goes by the stored cipher length, here 8 because the six bytes of "abc" are
    // filled to one block.
    WriteBytes(File(), Layout().Raw(EncipheredFile("JWCC", u"abc", u"p")).Raw({1, 2, 3}).bytes());
    ASSERT_EQ(Read(), 0);
    EXPECT_EQ(text_.view().substr(0, 3), std::u16string_view(u"abc"));
}

TEST_F(SafeFileTest, ADamagedCipherByteFailsTheChecksum) {
    Bytes bytes = EncipheredFile("JWCC", u"abcdefgh", u"p");
    // Flips one bit in the last cipher block. The header and its lengths stay valid, so the file
    // is well formed and fails by its sum, which is why the result is 1 and not -1.
    bytes[bytes.size() - 3] ^= 0x40;
    WriteBytes(File(), bytes);
    EXPECT_EQ(Read(), 1);
    EXPECT_TRUE(text_.empty());
    EXPECT_TRUE(password_.empty());
}

TEST_F(SafeFileTest, ReadingCopiesTheFileAndWritingCopiesTheOldContent) {
    ASSERT_EQ(WriteSafeFile(File(), u"one", u"p", true, folder_.environment()), 0);
    // No file existed before the first write, so there was nothing to copy and not even the backup
    // folder appears.
    EXPECT_FALSE(std::filesystem::exists(folder_.Backups()));
    const Bytes first = ReadBytes(File());
    // Moving the clock fixes the name of the copy: day, month, year, then the time on a
    // twelve-hour clock, so 14:00:00 becomes 020000.
    folder_.SetTime({2003, 12, 21, 14, 0, 0});
    ASSERT_EQ(WriteSafeFile(File(), u"two", u"p", true, folder_.environment()), 0);
    EXPECT_EQ(ReadBytes(folder_.Backups() / "21122003-020000.vlt"), first);
}

struct RejectedFile {
    const char* name;
    Bytes bytes;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RejectedFile. Without it a failing case would be shown as raw object bytes.
void PrintTo(const RejectedFile& file, std::ostream* out) {
    *out << file.name;
}

// SafeFileTest already derives from testing::Test, so just the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RejectedFileTest : public SafeFileTest, public testing::WithParamInterface<RejectedFile> {};

TEST_P(RejectedFileTest, ReadsAsMinusOneWithEmptyOutputs) {
    WriteBytes(File(), GetParam().bytes);
    // Old values in both outputs show that a refused read clears them. Starting from empty ones, a
    // reader that left them untouched would pass too.
    text_.assign(u"stale");
    password_.assign(u"stale");
    EXPECT_EQ(Read(), -1);
    EXPECT_TRUE(text_.empty());
    EXPECT_TRUE(password_.empty());
}

// The parentheses matter: this is eight bytes of 0x11, while braces would give the two bytes 8 and
// 0x11.
const Bytes kEightCipherBytes(8, 0x11);

// Several rows break one field and keep the rest plausible. The length 12 has sixteen bytes behind
// it, so just the block size is wrong; -8 and 0x7FFFFFF8 are multiples of eight, so the sign or
// the file size has to give them away. A word count of 0x7FFFFFFF would overflow 32 signed bits
// when doubled to bytes.
INSTANTIATE_TEST_SUITE_P(
    Headers, RejectedFileTest,
    testing::Values(
        RejectedFile{"Empty", {}}, RejectedFile{"ThreeBytes", Layout().Ascii("JWC").bytes()},
        RejectedFile{"ForeignMagic", Layout().Ascii("JWXX").U16(0).I32(1).U16(0).I32(0).bytes()},
        RejectedFile{"LowerCaseMagic", Layout().Ascii("jwnn").bytes()},
        RejectedFile{"NoChecksum", Layout().Ascii("JWCC").Raw({1}).bytes()},
        RejectedFile{"NoCount", Layout().Ascii("JWCC").U16(0).Raw({1, 0}).bytes()},
        RejectedFile{"ZeroWords", Layout().Ascii("JWCC").U16(0).I32(0).I32(0).bytes()},
        RejectedFile{"NegativeWords", Layout().Ascii("JWCC").U16(0).I32(-1).U16(0).I32(0).bytes()},
        RejectedFile{"HugeWordCount",
                     Layout().Ascii("JWCC").U16(0).I32(0x7FFFFFFF).U16(0).I32(0).bytes()},
        RejectedFile{"WordsBeyondTheFile", Layout().Ascii("JWNC").U16(0).I32(3).U16(1).bytes()},
        RejectedFile{"NoCipherLength", Layout().Ascii("JWCC").U16(0).I32(1).U16(7).bytes()},
        RejectedFile{"CipherLengthTwelve",
                     Layout().Ascii("JWCC").U16(0).I32(1).U16(7).I32(12).Raw(Bytes(16, 0)).bytes()},
        RejectedFile{"NegativeCipherLength",
                     Layout().Ascii("JWCC").U16(0).I32(1).U16(7).I32(-8).Raw(Bytes(8, 0)).bytes()},
        RejectedFile{
            "CipherLengthBeyondTheFile",
            Layout().Ascii("JWCC").U16(0).I32(1).U16(7).I32(16).Raw(kEightCipherBytes).bytes()},
        RejectedFile{"HugeCipherLength",
                     Layout().Ascii("JWCC").U16(0).I32(1).U16(7).I32(0x7FFFFFF8).bytes()}),
    [](const testing::TestParamInfo<RejectedFile>& info) { return std::string(info.param.name); });

// Reads the file on another thread; nullopt when the reading still waits after five seconds (it
// is then set free by a writer, so that the test can end).
std::optional<int> ReadWithoutWaiting(const std::filesystem::path& path,
                                      const safe::Environment& environment) {
    // The path is copied but the environment is held by reference, which works because both ways
    // out of the function join the thread first.
    std::packaged_task<int()> task([path, &environment] {
        SecretText text;
        SecretText password;
        return ReadSafeFile(path, text, password, environment);
    });
    // The future has to be taken before the task is moved into the thread; afterwards the local
    // task has no shared state left.
    std::future<int> result = task.get_future();
    std::thread reader(std::move(task));
    if (result.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
        // A reader blocked in opening a FIFO goes on once the other end is opened for writing.
        const int writer = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        reader.join();
        if (writer >= 0) {
            ::close(writer);
        }
        return std::nullopt;
    }
    reader.join();
    // get() also rethrows an exception that the reading threw on its own thread.
    return result.get();
}

TEST_F(SafeFileTest, AFifoOrAFolderIsRefusedAtOnceAndNotCopied) {
    ASSERT_EQ(::mkfifo((folder_ / "fifo.vlt").c_str(), 0600), 0);
    std::filesystem::create_directory(folder_ / "folder.vlt");
    EXPECT_EQ(ReadWithoutWaiting(folder_ / "fifo.vlt", folder_.environment()),
              std::optional<int>(-1));
    EXPECT_EQ(ReadWithoutWaiting(folder_ / "folder.vlt", folder_.environment()),
              std::optional<int>(-1));
    // /dev/zero opens at once but has no end, so reading it to the end of the file would not
    // return.
    EXPECT_EQ(ReadWithoutWaiting("/dev/zero", folder_.environment()), std::optional<int>(-1));
    EXPECT_THAT(TempFolder::FileNames(folder_.Backups()), testing::IsEmpty());
}

TEST_F(SafeFileTest, AMissingFileReadsAsMinusOne) {
    EXPECT_EQ(Read(), -1);
}

TEST_F(SafeFileTest, AWriteIntoAMissingFolderFailsAndTouchesNothing) {
    // The two calls cover the enciphered and the plain form. The listing afterwards shows that
    // neither a partial file nor the folder itself was created.
    EXPECT_EQ(WriteSafeFile(folder_ / "gone" / "s.vlt", u"x", u"p", true, folder_.environment()),
              -1);
    EXPECT_EQ(WriteSafeFile(folder_ / "gone" / "s.vlt", u"x", u"", true, folder_.environment()),
              -1);
    EXPECT_THAT(TempFolder::FileNames(folder_.path()), testing::IsEmpty());
}

}  // namespace

namespace {

// Lines of many lengths, long enough for many pieces.
std::u16string ManyLines() {
    std::u16string text;
    // The line lengths run 0, 37, 74, 10 and so on. As 101 is prime, each length from 0 to 100
    // comes up once in 101 lines, blank lines included. The text overshoots 300000 units by at
    // most 100 and ends with a line feed.
    for (std::size_t i = 0; text.size() < 300000; ++i) {
        text.append(i * 37 % 101, static_cast<char16_t>(u'a' + i % 26));
        text.push_back(u'\n');
    }
    return text;
}

// Reads File() in pieces; stopAfter pieces are taken, then declined.
struct PieceRead {
    int result = -1;
    std::vector<std::u16string> pieces;
};
PieceRead ReadInPieces(const std::filesystem::path& path, SecretText& password,
                       const safe::Environment& environment, std::size_t stopAfter = SIZE_MAX) {
    PieceRead read;
    read.result = safe::ReadSafeFileInPieces(
        path, password,
        [&](std::u16string_view piece) {
            read.pieces.emplace_back(piece);
            // The piece is stored before the count is checked: with stopAfter 1 the first piece is
            // kept, and 1 < 1 then declines the rest. A stopAfter of 0 would still take one.
            return read.pieces.size() < stopAfter;
        },
        environment);
    return read;
}

TEST_F(SafeFileTest, PiecesEndAtLineFeedsAndMakeUpTheWholeText) {
    const std::u16string text = ManyLines();
    WriteBytes(File(), EncipheredFile("JWCC", text, u"pw"));
    // The whole reading fills text_ for the comparison at the end, including zero fill units,
    // which the joined pieces have to contain as well.
    ASSERT_EQ(Read(), 0);
    const PieceRead read = ReadInPieces(File(), password_, folder_.environment());
    ASSERT_EQ(read.result, 0);
    EXPECT_EQ(password_, std::u16string_view(u"pw"));
    ASSERT_GT(read.pieces.size(), 2U);
    std::u16string joined;
    for (std::size_t i = 0; i < read.pieces.size(); ++i) {
        // The last piece is exempt, as zero fill may follow the final line feed.
        if (i + 1 < read.pieces.size()) {
            ASSERT_FALSE(read.pieces[i].empty());
            EXPECT_EQ(read.pieces[i].back(), u'\n') << "piece " << i;
        }
        joined += read.pieces[i];
    }
    EXPECT_EQ(joined, text_.view());
}

TEST_F(SafeFileTest, APieceReaderThatDeclinesStillFindsADamagedChecksum) {
    const std::u16string text = ManyLines();
    Bytes bytes = EncipheredFile("JWCC", text, u"pw");
    WriteBytes(File(), bytes);
    const PieceRead intact = ReadInPieces(File(), password_, folder_.environment(), 1);
    // Declining is not an error: an intact file still gives 0.
    EXPECT_EQ(intact.result, 0);
    EXPECT_EQ(intact.pieces.size(), 1U);
    // A flipped bit near the end, far past the one piece taken.
    bytes[bytes.size() - 5] ^= 0x10;
    WriteBytes(File(), bytes);
    const PieceRead damaged = ReadInPieces(File(), password_, folder_.environment(), 1);
    // The result arrives after the piece was handed over, so a caller cannot rely on the pieces it
    // took until the call has returned 0.
    EXPECT_EQ(damaged.result, 1);
    EXPECT_EQ(damaged.pieces.size(), 1U);
    EXPECT_TRUE(password_.empty());
}

}  // namespace
