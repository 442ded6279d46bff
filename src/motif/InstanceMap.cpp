#include "InstanceMap.h"

namespace corvantis {

InstanceMap::InstanceMap() : _numberOfInstances(0), _iterCounter(0) {}

InstanceMap* InstanceMap::AddInstance(Instance* pInst) {
  if (pInst == nullptr) return this;
  // Owning the same site twice would delete it twice.
  if (!_owned.insert(pInst).second) return this;
  _pInstanceList.emplace_back(pInst);
  ++_numberOfInstances;
  return this;
}

void InstanceMap::ClearMap() {
  _pInstanceList.clear();
  _owned.clear();
  _numberOfInstances = 0;
}

// All sites grow together or none does: the motif columns must stay aligned.
InstanceMap* InstanceMap::ExtendLeft(int pos) {
  for (const std::unique_ptr<Instance>& pInst : _pInstanceList) {
    if (!pInst->CheckLeftExtension(pos)) return this;
  }
  for (const std::unique_ptr<Instance>& pInst : _pInstanceList) pInst->ExtendLeft(pos);
  return this;
}

InstanceMap* InstanceMap::ExtendRight(int pos) {
  for (const std::unique_ptr<Instance>& pInst : _pInstanceList) {
    if (!pInst->CheckRightExtension(pos)) return this;
  }
  for (const std::unique_ptr<Instance>& pInst : _pInstanceList) pInst->ExtendRight(pos);
  return this;
}

}  // namespace corvantis
