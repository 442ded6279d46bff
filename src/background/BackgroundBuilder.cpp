#include "BackgroundBuilder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <string>

#include "AtomicFile.h"
#include "BackgroundEstimator.h"
#include "BackgroundIO.h"
#include "BackgroundList.h"
#include "BackgroundModel.h"
#include "FastaIO.h"

namespace corvantis {

namespace {

// The house error line; false so that callers can return it.
bool Error(const std::string& program, const std::string& what) {
  std::cerr << "--Error-- " << program << ": " << what << std::endl;
  return false;
}

void Warning(const std::string& program, const std::string& what) {
  std::cerr << "--Warning-- " << program << ": " << what << std::endl;
}

// "--Error-- Writing F failed: R.", with the system's reason; false.
bool WriteFailed(const std::string& file, int error) {
  std::cerr << "--Error-- Writing " << file
            << " failed: " << std::strerror(error != 0 ? error : EIO) << "." << std::endl;
  return false;
}

// Corvantis pairs list lines with sequences by identifier, so two sequences
// of one identifier cannot be told apart: false, after the message, for the
// second one.
class IdentifierWatch {
 public:
  explicit IdentifierWatch(const std::string& fastaFile) : _fastaFile(fastaFile) {}
  bool See(const std::string& id) {
    if (_seen.insert(id).second) return true;
    std::cerr << "--Error-- Sequence identifier " << id << " occurs more than once in "
              << _fastaFile << "." << std::endl;
    return false;
  }

 private:
  std::string _fastaFile;
  std::set<std::string> _seen;
};

// Reads every record of the FASTA file, in file order, handing its letters
// to `estimator` (null: to nothing) as they are read, so that a chromosome
// costs no memory; then calls visit once its identifier is known to be new.
// Returns the number of records visited, or -1 once visit returns false or
// the file cannot be read.
long ForEachRecord(const std::string& program, const std::string& fastaFile,
                   BackgroundEstimator* estimator,
                   const std::function<bool(const std::string& id)>& visit) {
  FastaIO reader(&fastaFile);
  IdentifierWatch watch(fastaFile);
  const FastaIO::Letters count = [estimator](const char* run, std::size_t n) {
    if (estimator) estimator->AddLetters(run, n);
  };
  long records = 0;
  std::string id;
  for (;;) {
    if (estimator) estimator->StartRecord();
    // A record that ended in a read error, or is not DNA, gets no model.
    if (!reader.NextLetters(id, count) || reader.ReadFailed()) break;
    if (!watch.See(id) || !visit(id)) return -1;
    ++records;
  }
  if (reader.ReadFailed()) {
    Error(program, "reading " + fastaFile + " failed: " + reader.Error());
    return -1;
  }
  if (records == 0 && !reader.FirstTextLine().empty()) {
    Error(program, fastaFile + " is not a FASTA file: " + reader.DescribeContent());
    return -1;
  }
  return records;
}

// One word for the model's "#Sequences" line: blanks and control characters
// would split it or start a new line of the file.
std::string AsOneWord(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) c = '_';
  }
  return text.empty() ? "_" : text;
}

// Writes `path` through a temporary file beside it (see AtomicFile); `write`
// fills the file it is given and returns false after its message.
bool WriteWhole(const std::string& program, const std::string& path,
                const std::function<bool(const std::string&)>& write) {
  AtomicFile file(path);
  if (!file.Create()) return Error(program, "could not write " + path + ": " + file.Error());
  if (!write(file.WritePath())) return false;
  return file.Commit() || Error(program, file.Error());
}

// The writer flushes and checks its stream, so a full disk is reported here.
bool WriteModel(const std::string& program, const std::string& path, const BackgroundModel& model) {
  return WriteWhole(program, path, [&](const std::string& writePath) {
    BackgroundIO writer(writePath, 1);
    if (!writer.IsOpenWriting()) return Error(program, "could not write the model file " + path);
    errno = 0;
    return writer.WriteBackgroundModel(&model) == 1 || WriteFailed(path, errno);
  });
}

// Creates the folders leading to a file, as mkdir -p does for its parent.
bool EnsureParentDirectories(const std::string& program, const std::string& file) {
  std::string::size_type slash = file.find('/', 1);
  while (slash != std::string::npos) {
    const std::string directory = file.substr(0, slash);
    struct stat info;
    if (stat(directory.c_str(), &info) != 0 && mkdir(directory.c_str(), 0777) != 0 &&
        errno != EEXIST) {
      return Error(program, "cannot create the folder " + directory + ": " + std::strerror(errno));
    }
    slash = file.find('/', slash + 1);
  }
  return true;
}

bool EnsureDirectory(const std::string& program, const std::string& directory) {
  struct stat info;
  if (stat(directory.c_str(), &info) == 0) {
    return S_ISDIR(info.st_mode) || Error(program, directory + " (-d) is not a directory");
  }
  if (mkdir(directory.c_str(), 0777) != 0) {
    return Error(program,
                 "cannot create the output directory " + directory + ": " + std::strerror(errno));
  }
  return true;
}

std::string InDirectory(std::string directory, const std::string& name) {
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  if (directory.back() != '/') directory += '/';
  return directory + name;
}

std::string CountOfSequences(long n) {
  return std::to_string(n) + (n == 1 ? " sequence" : " sequences");
}

bool AddToList(const std::string& program, BackgroundList& list, const std::string& id,
               const std::string& path) {
  return list.Add(id, path) || Error(program, "cannot list the model of sequence '" + id + "'");
}

}  // namespace

bool BackgroundBuilder::_NoSequences() const {
  return Error(_program, "no sequence could be read from the FASTA file " + _settings.fastaFile);
}

bool BackgroundBuilder::_WriteList(const BackgroundList& list) const {
  const bool written = WriteWhole(_program, _settings.listFile, [&](const std::string& writePath) {
    errno = 0;
    return list.Write(writePath) || WriteFailed(_settings.listFile, errno);
  });
  if (!written) return false;
  std::cerr << "Wrote the background list " << _settings.listFile << " ("
            << CountOfSequences(static_cast<long>(list.Size())) << ")." << std::endl;
  return true;
}

// -o: one model from the counts of all sequences.
bool BackgroundBuilder::WritePooled(const std::string& modelFile) {
  BackgroundEstimator estimator(_settings.order, _settings.pseudoCount, _settings.strands);
  BackgroundList list;
  const long n =
      ForEachRecord(_program, _settings.fastaFile, &estimator, [&](const std::string& id) {
        return _settings.listFile.empty() || AddToList(_program, list, id, modelFile);
      });
  if (n < 0) return false;
  if (n == 0) return _NoSequences();
  if (estimator.NumberOfWindows() == 0) {
    Warning(_program, "no window of " + std::to_string(_settings.order + 1) +
                          " letters A, C, G or T in " + _settings.fastaFile +
                          "; the transitions are uniform");
  }
  std::unique_ptr<BackgroundModel> pModel(estimator.CreateModel());
  pModel->SetFileName(new std::string(AsOneWord(_settings.fastaFile)));
  if (!EnsureParentDirectories(_program, modelFile) || !WriteModel(_program, modelFile, *pModel))
    return false;
  std::cerr << "Wrote the order-" << _settings.order << " background model of "
            << CountOfSequences(n) << " to " << modelFile << "." << std::endl;
  return _settings.listFile.empty() || _WriteList(list);
}

// -d: one model per sequence, each in its own file inside the directory.
bool BackgroundBuilder::WritePerSequence(const std::string& modelDirectory) {
  if (!EnsureDirectory(_program, modelDirectory)) return false;
  BackgroundEstimator estimator(_settings.order, _settings.pseudoCount, _settings.strands);
  BackgroundList list;  // also hands out the file names
  const long n =
      ForEachRecord(_program, _settings.fastaFile, &estimator, [&](const std::string& id) {
        if (estimator.NumberOfWindows() == 0) {
          Warning(_program, "sequence '" + id + "' has no window of " +
                                std::to_string(_settings.order + 1) +
                                " letters A, C, G or T; its transitions are uniform");
        }
        std::unique_ptr<BackgroundModel> pModel(estimator.CreateModel());
        estimator.Clear();  // the next record starts from no counts
        pModel->SetFileName(new std::string(AsOneWord(_settings.fastaFile + ":" + id)));
        const std::string path = InDirectory(modelDirectory, list.UniqueFileName(id));
        if (!_settings.files.AddOutput("-d", path)) return Error(_program, _settings.files.Error());
        if (!WriteModel(_program, path, *pModel)) return false;
        return _settings.listFile.empty() || AddToList(_program, list, id, path);
      });
  if (n < 0) return false;
  if (n == 0) return _NoSequences();
  std::cerr << "Wrote " << n << " order-" << _settings.order
            << (n == 1 ? " background model to " : " background models to ") << modelDirectory
            << "." << std::endl;
  return _settings.listFile.empty() || _WriteList(list);
}

// -a: every sequence paired with one model that exists already.
bool BackgroundBuilder::PairWithGiven(const std::string& givenModel) {
  {
    // A list that points at an unreadable model would only fail inside Corvantis.
    BackgroundIO reader(givenModel, 0);
    std::unique_ptr<BackgroundModel> pModel(reader.ReadBackgroundModel());
    if (!pModel) return Error(_program, "cannot read the background model file " + givenModel);
  }
  BackgroundList list;
  const long n = ForEachRecord(_program, _settings.fastaFile, nullptr, [&](const std::string& id) {
    return AddToList(_program, list, id, givenModel);
  });
  if (n < 0) return false;
  if (n == 0) return _NoSequences();
  return _WriteList(list);
}

}  // namespace corvantis
