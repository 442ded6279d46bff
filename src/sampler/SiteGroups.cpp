/*
 * Sorts the sites of an instance map into lists keyed by each site's sequence name or its parent
 * sequence's ID, so a caller can fetch all the sites of one sequence. Looking up an unknown
 * identifier returns an empty group.
 */
#include "SiteGroups.h"

#include "SequenceObject.h"

namespace corvantis {

namespace {

const std::string* IdentifierOf(const Instance& site, SiteGroups::Key key) {
  if (key == SiteGroups::Key::sequenceName) return site.PrintSeqName();
  const SequenceObject* parent = site.ParentSequence();
  return parent ? parent->GetID() : nullptr;
}

}  // namespace

void SiteGroups::Regroup(const InstanceMap* sites, Key key) {
  // Emptied rather than erased: the same identifiers come back every iteration.
  for (auto& entry : _groups) entry.second.clear();
  if (!sites) return;
  for (const std::unique_ptr<Instance>& site : *sites) {
    const std::string* id = IdentifierOf(*site, key);
    // Sites with no identifier are left out.
    if (id) _groups[*id].push_back(site.get());
  }
}

const SiteGroups::Group& SiteGroups::Of(const std::string& id) const {
  const auto found = _groups.find(id);
  return found == _groups.end() ? _none : found->second;
}

}  // namespace corvantis
