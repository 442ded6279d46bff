// Site groups: each identifier's sites in list order, by the name a site
// copied or by its parent's present identifier.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SequenceObject.h"
#include "SiteGroups.h"

namespace {

// Builds a sequence object from `text` with the description ">" + id. The id is the identifier
// sites are grouped by, and two objects may share one, as _a and _a2 do.
std::unique_ptr<SequenceObject> Sequence(const std::string& id, const std::string& text) {
  std::unique_ptr<SequenceObject> sequence(new SequenceObject(&text));
  const std::string header = ">" + id;
  sequence->SetDescription(&header);
  return sequence;
}

// Lists each site's start in the group's own order, so a comparison checks both which sites joined
// and in what order.
std::vector<int> Starts(const SiteGroups::Group& group) {
  std::vector<int> starts;
  for (const Instance* site : group) starts.push_back(site->Start());
  return starts;
}

class SiteGroupsTest : public testing::Test {
 protected:
  // Sites are added as a@4, a@0, b@2, a2@6, a@1. _a and _a2 both carry identifier "a", so group
  // "a" is {4, 0, 6, 1}: list order, not sorted by start and not split by sequence object.
  SiteGroupsTest()
      : _a(Sequence("a", "ACGTACGTAC")),
        _b(Sequence("b", "TTGGCCAATT")),
        _a2(Sequence("a", "GGGGCCCCAA")) {
    // Start 4 goes in before start 0, so a group sorted by position would fail the expectations.
    for (int start : {4, 0}) _sites.AddInstance(new Instance(_a.get(), plus_strand, start, 3));
    _sites.AddInstance(new Instance(_b.get(), minus_strand, 2, 3));
    _sites.AddInstance(new Instance(_a2.get(), minus_strand, 6, 3));
    _sites.AddInstance(new Instance(_a.get(), minus_strand, 1, 3));
  }

  // _sites is declared after the sequences, so it is destroyed first, before the objects its sites
  // point to.
  std::unique_ptr<SequenceObject> _a, _b, _a2;
  InstanceMap _sites;
};

TEST_F(SiteGroupsTest, EveryObjectOfAnIdentifierInListOrder) {
  // While no identifier changes after the sites are made, both keys must give the same groups.
  for (SiteGroups::Key key : {SiteGroups::Key::sequenceName, SiteGroups::Key::parentIdentifier}) {
    SiteGroups groups;
    groups.Regroup(&_sites, key);
    EXPECT_EQ(Starts(groups.Of("a")), (std::vector<int>{4, 0, 6, 1}));
    EXPECT_EQ(Starts(groups.Of("b")), (std::vector<int>{2}));
    EXPECT_TRUE(groups.Of("c").empty());
    EXPECT_TRUE(groups.Of("").empty());
  }
}

// Renaming b to "a" after its site exists separates the keys. By name, the site stays under "b".
// By parent, it moves to "a" and sits at its list position, between starts 0 and 6.
TEST_F(SiteGroupsTest, NameIsTheCopyParentIdentifierThePresentOne) {
  *_b->GetID() = "a";
  SiteGroups byName, byParent;
  byName.Regroup(&_sites, SiteGroups::Key::sequenceName);
  byParent.Regroup(&_sites, SiteGroups::Key::parentIdentifier);
  EXPECT_EQ(Starts(byName.Of("b")), (std::vector<int>{2}));
  EXPECT_EQ(Starts(byParent.Of("b")), (std::vector<int>{}));
  EXPECT_EQ(Starts(byParent.Of("a")), (std::vector<int>{4, 0, 2, 6, 1}));
}

TEST_F(SiteGroupsTest, RegroupingForgetsTheFormerSites) {
  SiteGroups groups;
  groups.Regroup(&_sites, SiteGroups::Key::sequenceName);
  InstanceMap other;
  other.AddInstance(new Instance(_b.get(), plus_strand, 5, 3));
  groups.Regroup(&other, SiteGroups::Key::sequenceName);
  EXPECT_TRUE(groups.Of("a").empty());
  EXPECT_EQ(Starts(groups.Of("b")), (std::vector<int>{5}));
  // A null site list leaves every group empty.
  groups.Regroup(nullptr, SiteGroups::Key::sequenceName);
  EXPECT_TRUE(groups.Of("b").empty());
}

TEST_F(SiteGroupsTest, SiteWithoutParentJoinsNoGroup) {
  InstanceMap sites;
  testing::internal::CaptureStderr();  // the site without a parent has no codes either
  sites.AddInstance(new Instance(nullptr, plus_strand, 0, 3));
  sites.AddInstance(new Instance(_a.get(), plus_strand, -1, 3));  // empty: no name, no parent
  sites.AddInstance(new Instance(_a.get(), plus_strand, 1, 3));
  testing::internal::GetCapturedStderr();
  for (SiteGroups::Key key : {SiteGroups::Key::sequenceName, SiteGroups::Key::parentIdentifier}) {
    SiteGroups groups;
    groups.Regroup(&sites, key);
    // Only the site at start 1 joins "a". Neither the parentless site nor the empty one lands in
    // any group, not even the one named "".
    EXPECT_EQ(Starts(groups.Of("a")), (std::vector<int>{1}));
    EXPECT_TRUE(groups.Of("").empty());
  }
}

}  // namespace
