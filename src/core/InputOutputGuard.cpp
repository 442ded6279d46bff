/*
 * Catches an output that would overwrite an input or another output. Paths are compared by
 * FileIdentity, so links and different spellings still match. All inputs must be added before the
 * outputs are checked against them.
 */
#include "InputOutputGuard.h"

namespace corvantis {

void InputOutputGuard::AddInput(const std::string& option, const std::string& path) {
  AddListedInput("the input " + option + " " + path, path);
}

void InputOutputGuard::AddListedInput(const std::string& description, const std::string& path) {
  // An empty path or "-", which is standard input, has no file to guard.
  if (path.empty() || path == "-") return;
  const FileIdentity identity = FileIdentity::Of(path);
  // An input that does not exist is refused when it is read, not here.
  if (identity.Exists()) _inputs.emplace(identity, description);
}

bool InputOutputGuard::AddOutput(const std::string& option, const std::string& path) {
  if (path.empty()) return true;
  const FileIdentity identity = FileIdentity::Of(path);
  // Devices and pipes are never reported, so two outputs may both name one device.
  if (identity.IsSpecial()) return true;
  const std::string named = option + " " + path;
  const auto input = _inputs.find(identity);
  if (input != _inputs.end()) {
    _error = "the output " + named + " is the same file as " + input->second;
    return false;
  }
  // emplace fails on an identity already present, and the first output's description is kept for
  // the message.
  const auto output = _outputs.emplace(identity, named);
  if (!output.second) {
    _error = "the outputs " + output.first->second + " and " + named + " are the same file";
    return false;
  }
  return true;
}

}  // namespace corvantis
