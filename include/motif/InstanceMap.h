// The current list of sites of a motif, in the order they were added. Owns
// every site it holds.
#ifndef VELUMTRIX_INSTANCEMAP_H
#define VELUMTRIX_INSTANCEMAP_H

#include <memory>
#include <unordered_set>
#include <vector>

#include "Instance.h"

namespace corvantis {

class InstanceMap {
 public:
  typedef std::vector<std::unique_ptr<Instance>> InstanceList;
  // Read-only: a site released or replaced through an iterator would leave
  // the map's record of what it owns behind.
  typedef InstanceList::const_iterator iterator;
  typedef InstanceList::const_iterator const_iterator;

  InstanceMap();
  ~InstanceMap() = default;

  InstanceMap(const InstanceMap&) = delete;
  InstanceMap& operator=(const InstanceMap&) = delete;

  // Appends and takes ownership; null, or a site the map already holds, is
  // ignored (owning it twice would delete it twice). The list so never holds
  // a null entry.
  InstanceMap* AddInstance(Instance* pInst);
  void ClearMap();

  const_iterator begin() const { return _pInstanceList.begin(); }
  const_iterator end() const { return _pInstanceList.end(); }
  int NumberOfInstances() const { return _numberOfInstances; }

  // Widen every site, or none when one of them does not fit (its warning
  // is printed). Return the map itself.
  InstanceMap* ExtendLeft(int pos);
  InstanceMap* ExtendRight(int pos);

 private:
  int _numberOfInstances;
  int _iterCounter;
  InstanceList _pInstanceList;
  std::unordered_set<const Instance*> _owned;  // the sites of the list, for AddInstance's check
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::InstanceMap;

#endif
