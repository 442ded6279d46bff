// Helpers shared by the tests: temporary directories, whole-file reading and
// writing, and running a program with its output captured.
#ifndef CORVANTIS_TESTS_TESTSUPPORT_H
#define CORVANTIS_TESTS_TESTSUPPORT_H

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace corvantis::test {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

inline void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

inline bool FileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// A fresh directory, removed with its content when the object goes.
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/corvantis-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    _path = made ? made : "/tmp";
  }
  ~TempDir() {
    if (_path != "/tmp") {
      std::string command = "rm -rf '" + _path + "'";
      if (std::system(command.c_str()) != 0) {
      }
    }
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return _path; }
  std::string File(const std::string& name) const { return _path + "/" + name; }
  // Writes content to a file in the directory and returns its path.
  std::string Write(const std::string& name, const std::string& content) const {
    WriteFile(File(name), content);
    return File(name);
  }

 private:
  std::string _path;
};

// Changes the working directory for the lifetime of the object, so that
// relative paths resolve where a test wants them.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& path) {
    if (char* previous = getcwd(nullptr, 0)) {
      _previous = previous;
      std::free(previous);
    }
    _entered = chdir(path.c_str()) == 0;
  }
  ~WorkingDirectory() {
    if (!_previous.empty() && chdir(_previous.c_str()) != 0) {
    }
  }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;
  bool entered() const { return _entered; }

 private:
  std::string _previous;
  bool _entered = false;
};

struct RunResult {
  int status = -1;  // exit status, or -1 when the process did not exit normally
  std::string out;
  std::string err;
};

// Runs program with args (argv[0] is the program path), standard input from
// /dev/null, in working directory cwd (unchanged when empty).
inline RunResult Run(const std::string& program, const std::vector<std::string>& args,
                     const std::string& cwd = "") {
  TempDir capture;
  const std::string outPath = capture.File("stdout");
  const std::string errPath = capture.File("stderr");
  RunResult result;
  pid_t pid = fork();
  if (pid == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int wstatus = 0;
  if (pid > 0 && waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) {
    result.status = WEXITSTATUS(wstatus);
  }
  result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
  return result;
}

}  // namespace corvantis::test

#endif
