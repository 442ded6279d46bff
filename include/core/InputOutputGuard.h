// Refuses a command line whose output would replace one of its inputs, or
// whose two outputs are one file, before anything is written. Files are
// compared as FileIdentity tells them apart: a spelling such as "./in.fa",
// a symbolic link or a hard link does not hide an input. Standard input and
// ("-") and no path at all are never in the way, nor is a device. Each
// tool says which output of its own, if any, "-" stands for.
#ifndef VELUMTRIX_INPUTOUTPUTGUARD_H
#define VELUMTRIX_INPUTOUTPUTGUARD_H

#include <map>
#include <string>

#include "FileIdentity.h"

namespace corvantis {

class InputOutputGuard {
 public:
  // `option` names the path in messages, such as "-f" or "--html".
  void AddInput(const std::string& option, const std::string& path);
  // An input that no option names itself, such as a file that an input
  // lists: `description` names it in messages ("the model m.bg listed in
  // -b bg.list").
  void AddListedInput(const std::string& description, const std::string& path);
  // False, with Error(), when `path` is an input or an output added before.
  bool AddOutput(const std::string& option, const std::string& path);
  // "the output -o ./in.fa is the same file as the input -f in.fa", or
  // "the outputs -o x and -m ./x are the same file".
  const std::string& Error() const { return _error; }

 private:
  std::map<FileIdentity, std::string> _inputs;  // each file with the option that named it first
  std::map<FileIdentity, std::string> _outputs;
  std::string _error;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::InputOutputGuard;

#endif
