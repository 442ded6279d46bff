// Writes the files of one report all or nothing: each an AtomicFile written
// under its temporary name, and only once every one was written completely
// are they moved into place, in the order added (report.html last, so that a
// page never stands beside tables of another invocation). When anything
// fails, the temporary files are removed and the files already there stay as
// they were.
#ifndef VELUMTRIX_REPORTFILES_H
#define VELUMTRIX_REPORTFILES_H

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "AtomicFile.h"

namespace corvantis {

class ReportFiles {
 public:
  explicit ReportFiles(const std::string& directory);
  ~ReportFiles() = default;  // the files not yet renamed remove their temporaries
  ReportFiles(const ReportFiles&) = delete;
  ReportFiles& operator=(const ReportFiles&) = delete;

  // Writes one file under its temporary name; false with error on failure.
  bool Add(const std::string& name, const std::function<void(std::ostream&)>& write,
           std::string& error);
  // Renames every file into place; false with error on failure.
  bool Commit(std::string& error);

  // Creates the folder when it is missing; false with error when it cannot
  // be created or is not a folder.
  static bool EnsureDirectory(const std::string& directory, std::string& error);
  static std::string InDirectory(std::string directory, const std::string& name);
  // Writes one file through a temporary file beside it.
  static bool WriteFile(const std::string& path, const std::function<void(std::ostream&)>& write,
                        std::string& error);

 private:
  std::string _directory;
  std::vector<std::unique_ptr<AtomicFile>> _files;  // in the order added
  bool _failed = false;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::ReportFiles;

#endif
