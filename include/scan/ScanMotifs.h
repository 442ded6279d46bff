// The motifs a scan looks for: read by the strict motif-file reader (MEME,
// JASPAR, TRANSFAC or a Corvantis matrix file, told apart by their content;
// a malformed or truncated file is refused with its line), then narrowed to
// one identifier or one position in the file.
#ifndef VELUMTRIX_SCANMOTIFS_H
#define VELUMTRIX_SCANMOTIFS_H

#include <cstddef>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "PWM.h"

namespace corvantis {

class ScanMotifs {
 public:
  // Reads every motif of `in`; `name` appears in messages. False with
  // Error() set for an unknown or malformed file, or one without motifs.
  bool Read(std::istream& in, const std::string& name);
  // Keeps only the motifs named `id` (when not empty) or the rank-th motif
  // of the file, counted from 1 (when above 0); then checks that every motif
  // can be scanned. False with Error() set.
  bool Select(const std::string& id, int rank, int maxWidth);

  std::size_t Size() const { return _motifs.size(); }
  const PWM& Motif(std::size_t i) const { return *_motifs[i]; }
  const std::string& Name(std::size_t i) const { return _names[i]; }
  const std::vector<std::string>& Names() const { return _names; }
  const std::string& Error() const { return _error; }

 private:
  bool _Fail(const std::string& what);

  std::string _file;
  std::vector<std::unique_ptr<PWM>> _motifs;
  std::vector<std::string> _names;
  std::string _error;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::ScanMotifs;

#endif
