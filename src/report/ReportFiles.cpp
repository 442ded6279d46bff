/*
 * Writes report files to a directory. The path is built by InDirectory and each file goes through
 * an AtomicFile in two phases, Write and then Commit. Add writes a file at once but leaves it
 * pending in _files. Commit then commits every pending file, and only if no Add failed. WriteFile
 * does both phases for a single path.
 */
#include "ReportFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace corvantis {

ReportFiles::ReportFiles(const std::string& directory) : _directory(directory) {}

// Trailing slashes are stripped but one character is always kept, and exactly one slash is then
// added. For example, "out//" gives "out/name", "" gives "./name", and "/" stays "/" to give
// "/name".
std::string ReportFiles::InDirectory(std::string directory, const std::string& name) {
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  if (directory.empty()) directory = ".";
  if (directory.back() != '/') directory += '/';
  return directory + name;
}

bool ReportFiles::EnsureDirectory(const std::string& directory, std::string& error) {
  struct stat info;
  // mkdir makes only the last component. If stat fails for any reason, creation is tried and
  // mkdir's errno is reported.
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

bool ReportFiles::Add(const std::string& name, const std::function<void(std::ostream&)>& write,
                      std::string& error) {
  // The file is kept in _files even if its write fails. _failed then stops Commit from committing
  // a partial report.
  _files.push_back(std::make_unique<AtomicFile>(InDirectory(_directory, name)));
  AtomicFile& file = *_files.back();
  if (file.Write(write)) return true;
  error = "cannot write " + file.Path() + ": " + file.Error();
  _failed = true;
  return false;
}

bool ReportFiles::Commit(std::string& error) {
  if (_failed) {
    error = "not every file of the report was written";
    return false;
  }
  // Commit stops at the first failing file. Files before it stay committed.
  for (const std::unique_ptr<AtomicFile>& file : _files) {
    if (!file->Commit()) {
      error = "cannot write " + file->Path() + ": " + file->Error();
      return false;
    }
  }
  // Clearing on success leaves a later Commit with nothing to commit.
  _files.clear();
  return true;
}

bool ReportFiles::WriteFile(const std::string& path,
                            const std::function<void(std::ostream&)>& write, std::string& error) {
  AtomicFile file(path);
  if (!file.Write(write) || !file.Commit()) {
    error = "cannot write " + path + ": " + file.Error();
    return false;
  }
  return true;
}

}  // namespace corvantis
