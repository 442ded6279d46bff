#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "StdinSpool.h"
#include "TestSupport.h"

namespace {

const long long kLimit = 1 << 20;  // the FASTA readers' bound before the first '>'

TEST(StdinSpool, CopiesTheWholeStreamAndRemovesTheCopyAfterwards) {
  corvantis::test::TempDir dir;
  std::string text;
  for (int i = 0; i < 20000; ++i) text += ">r" + std::to_string(i) + "\nACGT\n";
  std::string path;
  {
    std::istringstream in(text);
    StdinSpool spool(kLimit);
    ASSERT_TRUE(spool.Spool(in, dir.path())) << spool.Error();
    path = spool.Path();
    EXPECT_EQ(path.compare(0, dir.path().size() + 15, dir.path() + "/CorvantisScan-"), 0);
    EXPECT_EQ(spool.Bytes(), static_cast<long long>(text.size()));
    EXPECT_EQ(corvantis::test::ReadFile(path), text);
  }
  EXPECT_FALSE(corvantis::test::FileExists(path));
}

TEST(StdinSpool, AFolderThatCannotHoldTheCopyIsNamed) {
  std::istringstream in(">a\nACGT\n");
  StdinSpool spool(kLimit);
  EXPECT_FALSE(spool.Spool(in, "/no/such/folder"));
  EXPECT_EQ(
      spool.Error(),
      "cannot create a temporary file in the folder /no/such/folder: No such file or directory");
}

// Text before the first '>' is bounded, so that endless input such as
// /dev/zero cannot fill the disk; the partial copy goes at once.
TEST(StdinSpool, RefusesTooMuchTextBeforeTheFirstRecord) {
  corvantis::test::TempDir dir;
  const std::string limit(kLimit, '\n');
  struct Case {
    std::string text;
    bool accepted;
  };
  const Case cases[] = {
      {limit + ">a\nACGT\n", true},
      {limit + "\n>a\nACGT\n", false},
      {std::string(3 << 20, ' '), false},
      {">a\n" + std::string(3 << 20, 'A') + "\n", true},  // records themselves are the reader's
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    StdinSpool spool(kLimit);
    EXPECT_EQ(spool.Spool(in, dir.path()), c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(spool.Error(),
                "standard input holds more than 1048576 bytes before its first '>': it is not a "
                "FASTA file");
      EXPECT_EQ(corvantis::test::Run("/bin/ls", {"-A", dir.path()}).out, "");
    }
  }
}

// Binary data is refused at its first block wherever it starts, so that a
// header followed by /dev/zero cannot fill the disk either.
TEST(StdinSpool, RefusesANulByteAnywhere) {
  corvantis::test::TempDir dir;
  const std::string cases[] = {
      std::string(3 << 20, '\0'),
      ">a\nACGT\n" + std::string(3 << 20, '\0'),
      ">a\n" + std::string(200000, 'A') + std::string(1, '\0') + "ACGT\n",
  };
  for (const std::string& text : cases) {
    std::istringstream in(text);
    StdinSpool spool(kLimit);
    EXPECT_FALSE(spool.Spool(in, dir.path()));
    EXPECT_EQ(spool.Error(),
              "standard input holds a NUL byte: it is binary data, not a FASTA file");
    EXPECT_EQ(corvantis::test::Run("/bin/ls", {"-A", dir.path()}).out, "");
  }
}

}  // namespace
