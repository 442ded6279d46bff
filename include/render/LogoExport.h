// One motif of a motif file drawn as a standalone SVG file, exactly the logo
// that the comparison page draws for that motif as a query. The file is read
// by MotifFileReader (MEME, JASPAR, TRANSFAC or a Corvantis matrix file, plain
// or gzip, told apart by their content); a motif is picked by its identifier
// or, when no motif has that identifier, by its name in the file.
#ifndef VELUMTRIX_LOGOEXPORT_H
#define VELUMTRIX_LOGOEXPORT_H

#include <string>

#include "MotifMatrix.h"

namespace corvantis {

class LogoExport {
 public:
  // Reads every motif of `path` ("-" is standard input) and keeps one: the
  // first when `id` is empty, else the first whose identifier is `id`, else
  // the first whose name is `id`. False with Error() naming the file: it
  // cannot be read or parsed, holds no motif, or holds no motif `id`.
  bool Pick(const std::string& path, const std::string& id);

  const MotifMatrix& Motif() const { return _motif; }
  // The picked motif's logo as an SVG file, titled with its identifier; with
  // `reverse` the logo of its reverse complement, titled
  // "<id> (reverse complement)". The comparison page titles its logos alike.
  std::string Document(bool reverse) const;
  // Writes Document(reverse) to `path` whole or not at all (AtomicFile).
  // False with Error() naming the file.
  bool Write(const std::string& path, bool reverse);

  const std::string& Error() const { return _error; }

 private:
  bool _Fail(const std::string& what);

  MotifMatrix _motif;
  std::string _error;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::LogoExport;

#endif
