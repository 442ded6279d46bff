#include "ReportFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

ReportFiles::ReportFiles(const std::string& directory) : _directory(directory) {}

ReportFiles::~ReportFiles() {
  for (const std::string& temporary : _temporaries) {
    if (!temporary.empty()) std::remove(temporary.c_str());
  }
}

std::string ReportFiles::InDirectory(std::string directory, const std::string& name) {
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  if (directory.empty()) directory = ".";
  if (directory.back() != '/') directory += '/';
  return directory + name;
}

bool ReportFiles::EnsureDirectory(const std::string& directory, std::string& error) {
  struct stat info;
  if (stat(directory.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return true;
    error = "the output folder " + directory + " is not a folder";
    return false;
  }
  if (mkdir(directory.c_str(), 0777) != 0) {
    error = "cannot create the output folder " + directory + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

namespace {

// Writes `path` completely, or says why not; the file stays for the caller to remove.
bool WriteTemporary(const std::string& path, const std::string& shownName,
                    const std::function<void(std::ostream&)>& write, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "cannot write " + shownName +
            ": cannot create a temporary file in its folder: " + std::strerror(errno);
    return false;
  }
  write(out);
  out.flush();
  out.close();
  if (!out) {
    error = "cannot write " + shownName + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

std::string TemporaryBeside(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return folder + "." + name + "." + std::to_string(getpid()) + ".tmp";
}

}  // namespace

bool ReportFiles::Add(const std::string& name, const std::function<void(std::ostream&)>& write,
                      std::string& error) {
  const std::string final = InDirectory(_directory, name);
  const std::string temporary = TemporaryBeside(final);
  _temporaries.push_back(temporary);
  if (!WriteTemporary(temporary, final, write, error)) return false;
  _finals.push_back(final);
  return true;
}

bool ReportFiles::Commit(std::string& error) {
  if (_finals.size() != _temporaries.size()) {
    error = "not every file of the report was written";
    return false;
  }
  for (std::size_t i = 0; i < _finals.size(); ++i) {
    if (std::rename(_temporaries[i].c_str(), _finals[i].c_str()) != 0) {
      error = "cannot write " + _finals[i] + ": " + std::strerror(errno);
      return false;
    }
    _temporaries[i].clear();
  }
  _temporaries.clear();
  return true;
}

bool ReportFiles::WriteFile(const std::string& path,
                            const std::function<void(std::ostream&)>& write, std::string& error) {
  const std::string temporary = TemporaryBeside(path);
  if (!WriteTemporary(temporary, path, write, error) ||
      std::rename(temporary.c_str(), path.c_str()) != 0) {
    if (error.empty()) error = "cannot write " + path + ": " + std::strerror(errno);
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}
