// The background models a scan scores against: one per sequence from a
// background list, or one model for every sequence. A model file named by
// several list lines is read once.
#ifndef VELUMTRIX_SCANBACKGROUNDS_H
#define VELUMTRIX_SCANBACKGROUNDS_H

#include <cstddef>
#include <istream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ScanBackground.h"

namespace corvantis {

class BackgroundModel;

class ScanBackgrounds {
 public:
  // Reads a background list and every model file it names (plain or gzip);
  // `name` appears in messages. False with Error() set.
  bool ReadList(std::istream& list, const std::string& name);
  // Makes `model` the one model of every sequence; `name` (its source)
  // appears in messages. False with Error() set when it cannot be used.
  bool SetPooled(const BackgroundModel& model, const std::string& name);

  // The model of a sequence, or null when the list has none for it.
  const ScanBackground* For(const std::string& id) const {
    if (_pooled) return _pooled;
    const auto found = _bySequence.find(id);
    return found == _bySequence.end() ? nullptr : found->second;
  }
  std::size_t Models() const { return _models.size(); }
  std::size_t Sequences() const { return _bySequence.size(); }
  // The highest order of the models.
  int MaxOrder() const;
  const std::string& Error() const { return _error; }

 private:
  bool _Add(const BackgroundModel& model, const std::string& path);

  std::vector<std::unique_ptr<ScanBackground>> _models;
  std::map<std::string, const ScanBackground*> _bySequence;
  const ScanBackground* _pooled = nullptr;
  std::string _error;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::ScanBackgrounds;

#endif
