/*
 * Tests how ScanBackgrounds reads a list that pairs sequence identifiers with background model
 * files, and how it refuses a list it cannot use with an error whose start is fixed.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ScanBackgrounds.h"

namespace {

const std::string kModel = std::string(CORVANTIS_TEST_DATA_DIR) + "/scan/order2.bg";

TEST(ScanBackgrounds, ReadsEachListedModelOnceAndFindsItById) {
  // A tab or a blank separates identifier from path, and the empty line is skipped; three
  // identifiers that name one file share one loaded model, so For gives the same pointer for each.
  std::istringstream list("a\t" + kModel + "\nb " + kModel + "\n\nc\t" + kModel + "\n");
  ScanBackgrounds backgrounds;
  ASSERT_TRUE(backgrounds.ReadList(list, "bg.list")) << backgrounds.Error();
  EXPECT_EQ(backgrounds.Models(), 1u);
  EXPECT_EQ(backgrounds.Sequences(), 3u);
  EXPECT_EQ(backgrounds.MaxOrder(), 2);
  ASSERT_NE(backgrounds.For("b"), nullptr);
  EXPECT_EQ(backgrounds.For("a"), backgrounds.For("c"));
  EXPECT_EQ(backgrounds.For("d"), nullptr);
}

TEST(ScanBackgrounds, RefusesAListItCannotUseWithTheReason) {
  const struct {
    std::string list;
    const char* problem;
  } cases[] = {
      {"", "the background list bg.list names no model"},
      {"a\t/no/such/model.bg\n",
       "cannot read the background model /no/such/model.bg of sequence 'a' (listed in bg.list): "
       "No such file or directory"},
      {"a\t" + std::string(CORVANTIS_TEST_DATA_DIR) + "/scan/planted.fa\n",
       "cannot read the background model "},
      {"lonely\n", "cannot read the background list bg.list"},
  };
  // Error must begin with the expected text: find returning 0 checks only a prefix, which leaves
  // the end of the planted.fa reason open.
  for (const auto& c : cases) {
    std::istringstream list(c.list);
    ScanBackgrounds backgrounds;
    EXPECT_FALSE(backgrounds.ReadList(list, "bg.list")) << c.problem;
    EXPECT_EQ(backgrounds.Error().find(c.problem), 0u) << backgrounds.Error();
  }
}

}  // namespace
