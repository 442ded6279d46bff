// The sites of a site list grouped by the identifier they answer to, each
// group in list order, so that one sequence's own sites are found without
// reading the whole list.
#ifndef VELUMTRIX_SITEGROUPS_H
#define VELUMTRIX_SITEGROUPS_H

#include <string>
#include <unordered_map>
#include <vector>

#include "Instance.h"
#include "InstanceMap.h"

namespace corvantis {

class SiteGroups {
 public:
  typedef std::vector<const Instance*> Group;

  // Which identifier a site answers to: the sequence name it copied when it
  // was made, or the present identifier of its parent sequence.
  enum class Key { sequenceName, parentIdentifier };

  // Groups the sites of `sites` (none when null) anew. A site without that
  // identifier (no name, no parent) joins no group. The sites must outlive
  // the next regrouping; the groups' storage is kept for it.
  void Regroup(const InstanceMap* sites, Key key);

  // The sites answering to `id`, in list order; empty when none does.
  const Group& Of(const std::string& id) const;

 private:
  std::unordered_map<std::string, Group> _groups;
  Group _none;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::SiteGroups;

#endif
