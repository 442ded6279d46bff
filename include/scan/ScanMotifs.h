// The motifs a scan looks for: read from a motif file (a Corvantis matrix
// file or a MEME motif file, told apart by their first line), then narrowed
// to one identifier or one position in the file.
#ifndef VELUMTRIX_SCANMOTIFS_H
#define VELUMTRIX_SCANMOTIFS_H

#include <cstddef>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "PWM.h"

class ScanMotifs {
 public:
  static constexpr std::size_t MAX_FILE = std::size_t(64) << 20;  // motif files are small

  // Reads every motif of `in`; `name` appears in messages. False with
  // Problem() set for an unknown or malformed file, or one without motifs.
  bool Read(std::istream& in, const std::string& name);
  // Keeps only the motifs named `id` (when not empty) or the rank-th motif
  // of the file, counted from 1 (when above 0); then checks that every motif
  // can be scanned. False with Problem() set.
  bool Select(const std::string& id, int rank, int maxWidth);

  std::size_t Size() const { return _motifs.size(); }
  const PWM& Motif(std::size_t i) const { return *_motifs[i]; }
  const std::string& Name(std::size_t i) const { return _names[i]; }
  const std::vector<std::string>& Names() const { return _names; }
  const std::string& Problem() const { return _problem; }

 private:
  bool _Fail(const std::string& what);

  std::string _file;
  std::vector<std::unique_ptr<PWM>> _motifs;
  std::vector<std::string> _names;
  std::string _problem;
};

#endif
