/*
 * Opens a path for binary reading, refusing paths that stat cannot see or that name directories.
 */
#include "utilities.h"

#include <sys/stat.h>

namespace VELUMTRIX {

bool OpenForReading(std::ifstream& ifs, const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
  ifs.open(path.c_str(), std::ios::in | std::ios::binary);
  return ifs.is_open();
}

}  // namespace VELUMTRIX
