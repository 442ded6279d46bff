/*
 * Checks InstanceMap as a container of Instance sites on one ten-letter sequence. Adding keeps
 * insertion order and drops null or repeated pointers, and clearing leaves the map reusable.
 * ExtendLeft and ExtendRight grow every site only when all of them fit; otherwise they leave every
 * site unchanged and print a warning to standard error. Each test builds a fresh map on the
 * fixture's sequence and reads it back through the Starts and Texts helpers, which walk the map's
 * iterators.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Instance.h"
#include "InstanceMap.h"
#include "SequenceObject.h"

namespace {

// Exact standard-error text expected when an extension is refused; the tests compare the whole
// captured output, so a change to the message must be made here too.
const char kLeftWarning[] = "--Warning-- Instance::ExtendLeft(): Unable to extend site to left.\n";
const char kRightWarning[] =
    "--Warning-- Instance::ExtendRight(): Unable to extend site to right.\n";

class InstanceMapTest : public testing::Test {
 protected:
  // SequenceObject is given this member's address; declared first, it is constructed before and
  // destroyed after _pSeq.
  const std::string _text = "ACGTNACGTT";  // length 10
  std::unique_ptr<SequenceObject> _pSeq{new SequenceObject(&_text)};
};

// Collects each site's start in iteration order, so one comparison checks both order and
// positions.
std::vector<int> Starts(const InstanceMap& map) {
  std::vector<int> starts;
  for (const auto& pInst : map) starts.push_back(pInst->Start());
  return starts;
}

// Collects each site's printed letters, which change whenever an extension is applied.
std::vector<std::string> Texts(const InstanceMap& map) {
  std::vector<std::string> texts;
  for (const auto& pInst : map) texts.push_back(*pInst->PrintSite());
  return texts;
}

TEST_F(InstanceMapTest, KeepsInsertionOrderAndCount) {
  InstanceMap map;
  EXPECT_EQ(0, map.NumberOfInstances());
  EXPECT_TRUE(map.begin() == map.end());
  // AddInstance returns the map itself, allowing calls to be chained.
  EXPECT_EQ(&map, map.AddInstance(new Instance(_pSeq.get(), plus_strand, 5, 2)));
  map.AddInstance(new Instance(_pSeq.get(), minus_strand, 1, 2));
  map.AddInstance(new Instance(_pSeq.get(), plus_strand, 7, 2));
  EXPECT_EQ(3, map.NumberOfInstances());
  EXPECT_EQ(std::vector<int>({5, 1, 7}), Starts(map));
  // The iterator supports arithmetic, so the second site is reached directly; it must still be the
  // minus-strand one.
  EXPECT_EQ(minus_strand, (*(map.begin() + 1))->Strand());
}

TEST_F(InstanceMapTest, IgnoresNullAndRepeatedInstance) {
  InstanceMap map;
  EXPECT_EQ(&map, map.AddInstance(nullptr));
  EXPECT_EQ(0, map.NumberOfInstances());
  Instance* pSite = new Instance(_pSeq.get(), plus_strand, 1, 2);
  map.AddInstance(pSite);
  // The same pointer added again is not counted again, and nulls are skipped wherever they come.
  map.AddInstance(pSite);
  map.AddInstance(nullptr);
  EXPECT_EQ(1, map.NumberOfInstances());
  // The iterator distance must agree with NumberOfInstances.
  EXPECT_EQ(1, map.end() - map.begin());
}

TEST_F(InstanceMapTest, ClearedMapIsEmptyAndUsable) {
  InstanceMap map;
  map.AddInstance(new Instance(_pSeq.get(), plus_strand, 1, 2));
  map.AddInstance(new Instance(_pSeq.get(), plus_strand, 3, 2));
  map.ClearMap();
  EXPECT_EQ(0, map.NumberOfInstances());
  EXPECT_TRUE(map.begin() == map.end());
  map.AddInstance(new Instance(_pSeq.get(), plus_strand, 6, 2));
  EXPECT_EQ(1, map.NumberOfInstances());
  EXPECT_EQ(std::vector<int>({6}), Starts(map));
  // ClearMap on an already empty map must still leave the count at 0.
  map.ClearMap();
  map.ClearMap();
  EXPECT_EQ(0, map.NumberOfInstances());
}

TEST_F(InstanceMapTest, ExtendLeftChangesNothingWhenOneSiteDoesNotFit) {
  InstanceMap map;
  map.AddInstance(new Instance(_pSeq.get(), plus_strand, 5, 2));
  map.AddInstance(new Instance(_pSeq.get(), minus_strand, 1, 2));
  map.AddInstance(new Instance(_pSeq.get(), plus_strand, 7, 2));
  const std::vector<std::string> before = Texts(map);
  testing::internal::CaptureStderr();
  // The minus-strand site starts at 1, so two more letters on its left would start at -1; the
  // whole call is refused, including the plus sites that would fit.
  EXPECT_EQ(&map, map.ExtendLeft(2));
  EXPECT_EQ(kLeftWarning, testing::internal::GetCapturedStderr());
  EXPECT_EQ(std::vector<int>({5, 1, 7}), Starts(map));
  EXPECT_EQ(before, Texts(map));
}

TEST_F(InstanceMapTest, ExtendLeftGrowsEverySite) {
  InstanceMap map;
  map.AddInstance(new Instance(_pSeq.get(), plus_strand, 5, 2));
  map.AddInstance(new Instance(_pSeq.get(), minus_strand, 1, 2));
  testing::internal::CaptureStderr();
  EXPECT_EQ(&map, map.ExtendLeft(1));
  EXPECT_EQ("", testing::internal::GetCapturedStderr());
  // Each start drops by one: 5 becomes 4, and 1 becomes 0, the first position.
  EXPECT_EQ(std::vector<int>({4, 0}), Starts(map));
  EXPECT_EQ(std::vector<std::string>({"NAC", "AAC"}), Texts(map));  // minus strand AACGTNACGT
}

TEST_F(InstanceMapTest, ExtendRightIsAllOrNothing) {
  InstanceMap map;
  map.AddInstance(new Instance(_pSeq.get(), plus_strand, 0, 3));
  map.AddInstance(new Instance(_pSeq.get(), minus_strand, 4, 3));
  map.AddInstance(new Instance(_pSeq.get(), plus_strand, 6, 3));

  testing::internal::CaptureStderr();
  map.ExtendRight(2);  // the last site would end past position 9
  EXPECT_EQ(kRightWarning, testing::internal::GetCapturedStderr());
  // Texts unchanged: ACG from 0, TNA from position 4 of the minus strand AACGTNACGT, and CGT from
  // 6.
  EXPECT_EQ(std::vector<std::string>({"ACG", "TNA", "CGT"}), Texts(map));

  testing::internal::CaptureStderr();
  // By one letter the last site ends exactly at position 9, so all three grow.
  EXPECT_EQ(&map, map.ExtendRight(1));
  EXPECT_EQ("", testing::internal::GetCapturedStderr());
  EXPECT_EQ(std::vector<std::string>({"ACGT", "TNAC", "CGTT"}), Texts(map));
  for (const auto& pInst : map) EXPECT_EQ(4, pInst->Length());
}

}  // namespace
