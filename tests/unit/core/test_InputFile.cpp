/*
 * Checks that InputFile chooses gzip decoding by the data's first bytes, not by the file name. It
 * reads concatenated gzip members as one stream, and reports cut or damaged gzip data as a read
 * failure. Data compressed by other programs is refused with a message that names the kind. A
 * missing file or a folder does not open, and the system's reason is given. ReadAll drains Stream
 * to its end, so that ReadFailed and Error cover the whole read.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "GzipSupport.h"
#include "InputFile.h"
#include "TestSupport.h"

namespace {

using corvantis::test::Gzip;
using corvantis::test::TempDir;

std::string ReadAll(InputFile& file) {
  // The braced argument is the end iterator: reading goes on until the stream ends or fails.
  return std::string(std::istreambuf_iterator<char>(file.Stream()), {});
}

const std::string kText = ">a one\nACGT\nAC\n>b\nTTTT\n";

TEST(InputFile, PlainAndGzipReadTheSameWhateverTheName) {
  TempDir dir;
  // The names are the reverse of the contents: plain text under .gz, gzip data under .fa.
  InputFile plain(dir.Write("x.gz", kText));
  InputFile packed(dir.Write("x.fa", Gzip(kText)));
  ASSERT_TRUE(plain.IsOpen());
  ASSERT_TRUE(packed.IsOpen());
  EXPECT_FALSE(plain.IsCompressed());
  EXPECT_TRUE(packed.IsCompressed());
  EXPECT_EQ(kText, ReadAll(plain));
  EXPECT_EQ(kText, ReadAll(packed));
  EXPECT_FALSE(plain.ReadFailed());
  EXPECT_FALSE(packed.ReadFailed());
}

TEST(InputFile, ConcatenatedGzipMembersReadAsOne) {
  TempDir dir;
  InputFile file(dir.Write("two.gz", Gzip(">a\nAC\n") + Gzip(">b\nGT\n")));
  EXPECT_EQ(">a\nAC\n>b\nGT\n", ReadAll(file));
  EXPECT_FALSE(file.ReadFailed());
}

// A cut-short download must not pass for a shorter data set.
TEST(InputFile, TruncatedOrCorruptGzipIsAReadError) {
  TempDir dir;
  std::string big;
  // 2000 records are built, and the second half of their gzip form is then cut off.
  for (int i = 0; i < 2000; ++i) big += ">s" + std::to_string(i) + "\nACGTTGCAACGGTACCATGA\n";
  const std::string packed = Gzip(big);
  InputFile cut(dir.Write("cut.gz", packed.substr(0, packed.size() / 2)));
  ReadAll(cut);
  EXPECT_TRUE(cut.ReadFailed());
  EXPECT_NE("", cut.Error());

  std::string damaged = packed;
  // Flipping bits in two middle bytes damages the data without making it shorter.
  damaged[damaged.size() / 2] ^= 0x55;
  damaged[damaged.size() / 2 + 1] ^= 0x55;
  InputFile corrupt(dir.Write("corrupt.gz", damaged));
  ReadAll(corrupt);
  EXPECT_TRUE(corrupt.ReadFailed());
  // zlib's name for the descriptor means nothing to the user.
  EXPECT_EQ(corrupt.Error().find("<fd:"), std::string::npos) << corrupt.Error();
}

// Data compressed by another program is refused by its first bytes, before
// any of it is read as text.
TEST(InputFile, OtherCompressionIsRefused) {
  TempDir dir;
  const struct {
    std::string content;
    const char* kind;
  } cases[] = {
      {std::string("BZh91AY&SY\x01\x02>a\nACGT\n"), "bzip2"},
      {std::string("\xFD"
                   "7zXZ\0\0\n>a\nACGT\n",
                   14),
       "xz"},
      {std::string("\x28\xB5\x2F\xFD\n>a\nACGT\n"), "zstd"},
      {std::string("PK\x03\x04\n>a\nACGT\n"), "zip"},
  };
  for (const auto& c : cases) {
    InputFile file(dir.Write("packed.fa", c.content));
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(ReadAll(file), "") << c.kind;
    EXPECT_TRUE(file.ReadFailed()) << c.kind;
    // The message names the kind that was found and tells the user what to do.
    EXPECT_EQ(file.Error(), std::string("it holds ") + c.kind +
                                "-compressed data, which is not read; decompress it or "
                                "compress it with gzip");
  }
}

TEST(InputFile, MissingFileAndDirectoryDoNotOpen) {
  TempDir dir;
  InputFile missing(dir.File("none.fa"));
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_EQ("No such file or directory", missing.Error());
  // A folder is refused when it is opened, with the system's reason.
  InputFile folder(dir.path());
  EXPECT_FALSE(folder.IsOpen());
  EXPECT_EQ("Is a directory", folder.Error());
}

}  // namespace
