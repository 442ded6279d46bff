/*
 * Holds the prepared background models a scan uses, either one per sequence read from a list file
 * or a single pooled model, and keeps the reason for any failure in _error for the caller to
 * report.
 */
#include "ScanBackgrounds.h"

#include <algorithm>

#include "BackgroundIO.h"
#include "BackgroundList.h"
#include "BackgroundModel.h"
#include "InputFile.h"

namespace corvantis {

// A model that fails ScanBackground's checks is not stored, and the reason goes to _error.
bool ScanBackgrounds::_Add(const BackgroundModel& model, const std::string& path) {
  auto prepared = std::make_unique<ScanBackground>(model);
  if (!prepared->IsValid()) {
    _error = "the background model " + path + " cannot be used: " + prepared->Error();
    return false;
  }
  _models.push_back(std::move(prepared));
  return true;
}

bool ScanBackgrounds::ReadList(std::istream& in, const std::string& name) {
  BackgroundList list;
  if (!list.Read(in, name)) {
    _error = "cannot read the background list " + name;
    return false;
  }
  if (list.Size() == 0) {
    _error = "the background list " + name + " names no model";
    return false;
  }
  // Sequences that list the same path share one prepared model, so each file is read and checked
  // once; the stored pointers stay valid because each model is held by a unique_ptr.
  std::map<std::string, const ScanBackground*> byPath;
  for (std::size_t i = 0; i < list.Size(); ++i) {
    const std::string& id = list.PairAt(i).first;
    const std::string& path = list.PairAt(i).second;
    auto known = byPath.find(path);
    if (known == byPath.end()) {
      InputFile file(path);
      std::unique_ptr<BackgroundModel> model;
      if (file.IsOpen()) {
        BackgroundIO reader(file.Stream(), path);
        model.reset(reader.ReadBackgroundModel());
      }
      if (!model || file.ReadFailed()) {
        _error = "cannot read the background model " + path + " of sequence '" + id +
                 "' (listed in " + name + ")" + (file.IsOpen() ? "" : ": " + file.Error());
        return false;
      }
      if (!_Add(*model, path)) return false;
      known = byPath.emplace(path, _models.back().get()).first;
    }
    // A sequence listed twice keeps the model of its last line.
    _bySequence[id] = known->second;
  }
  return true;
}

bool ScanBackgrounds::SetPooled(const BackgroundModel& model, const std::string& name) {
  if (!_Add(model, name)) return false;
  _pooled = _models.back().get();
  return true;
}

// Returns 0 when no model is held.
int ScanBackgrounds::MaxOrder() const {
  int order = 0;
  for (const auto& model : _models) order = std::max(order, model->Order());
  return order;
}

}  // namespace corvantis
