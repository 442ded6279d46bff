/*
 * Runs a shuffle job. It checks that no output copy would overwrite the input FASTA file, reads
 * the data set into ShuffledCopies, creates the output folder and writes copies named shuffle_1.fa
 * up to shuffle_N.fa. Each copy is written through an AtomicFile. If any copy fails, the copies
 * already written in this run are removed. Messages and errors go to the stream given to the
 * constructor.
 */
#include "ShuffleJob.h"

#include <cstdio>

#include "AtomicFile.h"
#include "FastaScanner.h"
#include "InputFile.h"
#include "InputOutputGuard.h"
#include "ShuffledCopies.h"
#include "TextFormat.h"

namespace corvantis {

ShuffleJob::ShuffleJob(const Settings& settings, std::ostream& messages)
    : _s(settings), _messages(messages) {}

std::string ShuffleJob::CopyPath(std::string folder, long index) {
  // folder must not be empty. A folder "out" with index 3 gives "out/shuffle_3.fa".
  if (folder.back() != '/') folder += '/';
  return folder + "shuffle_" + std::to_string(index) + ".fa";
}

bool ShuffleJob::_Error(const std::string& what) {
  _messages << "--Error-- CorvantisShuffle: " << what << std::endl;
  return false;
}

// No copy may replace the data set it is made from (-f inside the folder
// -o, under a copy's name): refused before anything is read or written.
bool ShuffleJob::_CopiesSpareTheInput() {
  InputOutputGuard files;
  files.AddInput("-f", _s.fastaFile);
  for (long index = 1; index <= _s.copies; ++index) {
    if (!files.AddOutput("-o", CopyPath(_s.outputFolder, index))) return _Error(files.Error());
  }
  return true;
}

bool ShuffleJob::_ReadDataSet(ShuffledCopies& copies) {
  InputFile input(_s.fastaFile);
  if (!input.IsOpen()) {
    return _Error("cannot open the FASTA file " + _s.fastaFile + ": " + input.Error());
  }
  const bool read = copies.Read(input.Stream(), _s.fastaFile, FastaScanner::MAX_SEARCH_LETTERS);
  // A read error ends the records quietly: it comes first.
  if (input.ReadFailed()) {
    return _Error("cannot read the FASTA file " + _s.fastaFile + ": " + input.Error());
  }
  // The stream check above has passed, so a false result here is a content error reported by
  // ShuffledCopies.
  return read || _Error(copies.Error());
}

// Each copy appears whole or not at all: it is written to a temporary file
// beside its place and renamed when complete.
bool ShuffleJob::_WriteCopy(long index, ShuffledCopies& copies) {
  const std::string path = CopyPath(_s.outputFolder, index);
  const std::string failed = "cannot write the shuffled copy " + path + ": ";
  AtomicFile file(path);
  const auto copy = [&](std::ostream& out) {
    copies.WriteCopy(static_cast<std::uint64_t>(index), out);
  };
  if (!file.Write(copy) || !file.Commit()) return _Error(failed + file.Error());
  _written.push_back(path);
  return true;
}

bool ShuffleJob::_WriteCopies(ShuffledCopies& copies) {
  // This call is paired with RestoreSignals on both the failure and the success path of the loop.
  AtomicFile::RemovePendingOnSignals();
  for (long index = 1; index <= _s.copies; ++index) {
    if (_WriteCopy(index, copies)) continue;
    // Copies finished before the failure are deleted, so a failed run does not leave a partial
    // set.
    for (const std::string& path : _written) std::remove(path.c_str());
    _written.clear();
    AtomicFile::RestoreSignals();
    return false;
  }
  AtomicFile::RestoreSignals();
  return true;
}

bool ShuffleJob::Run() {
  if (!_CopiesSpareTheInput()) return false;
  // Each copy is made from the seed and its index, so running again with the same seed writes the
  // same copies.
  ShuffledCopies copies(_s.wordLength, _s.seed,
                        _s.columns ? ShuffledCopies::Kind::kColumns : ShuffledCopies::Kind::kWords);
  copies.SetColumnWindow(static_cast<std::size_t>(_s.window));
  if (!_ReadDataSet(copies)) return false;
  std::string reason;
  // The folder is created only after the input has been read, so a bad input leaves no new folder.
  if (!VELUMTRIX::MakeFolders(_s.outputFolder, reason)) {
    return _Error("cannot create the output folder " + _s.outputFolder + ": " + reason);
  }
  if (!_s.seedGiven) {
    _messages << "Seed = " << _s.seed << " (give --seed " << _s.seed
              << " to write the same copies again)" << std::endl;
  }
  if (!_WriteCopies(copies)) return false;
  _messages << "Wrote " << _s.copies
            << (_s.copies == 1 ? " shuffled copy of " : " shuffled copies of ")
            << (_s.columns ? "the columns of an alignment of " : "") << copies.NumberOfRecords()
            << (copies.NumberOfRecords() == 1 ? " sequence" : " sequences") << " to "
            << _s.outputFolder << "." << std::endl;
  return true;
}

}  // namespace corvantis
