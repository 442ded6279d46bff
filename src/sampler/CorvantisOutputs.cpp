/*
 * Manages the result files of a search, namely the GFF output and the optional matrix file, and
 * also writes settings files. Open must come before any writing. It creates each named file as an
 * AtomicFile, whose write path the writers then use; with no GFF name, GFF goes to standard
 * output. Close flushes the output, destroys the writers so their files are closed, and then
 * commits each AtomicFile. If Close is never called, the destructor only closes the writers before
 * the temporary files go. Each failure prints a --Error-- line and returns false.
 */
#include "CorvantisOutputs.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include "AtomicFile.h"
#include "GFFWriter.h"
#include "PWM.h"
#include "PWMIO.h"
#include "TextFormat.h"

namespace corvantis {

namespace {

// "--Error-- Writing F failed: R.", with the system's reason; false.
bool WriteFailed(const std::string& file, const std::string& reason) {
  std::cerr << "--Error-- Writing " << file << " failed: " << reason << "." << '\n';
  return false;
}

bool WriteFailed(const std::string& file, int error) {
  // An errno of 0 means a failure with no reason, so EIO is used to give the message a real cause.
  return WriteFailed(file, std::strerror(error != 0 ? error : EIO));
}

// The messages of AtomicFile read as sentences here.
bool Failed(const std::string& what) {
  std::string text = what;
  // Only the first letter changes: "cannot create x" becomes "Cannot create x".
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
  }
  std::cerr << "--Error-- " << text << "." << '\n';
  return false;
}

}  // namespace

CorvantisOutputs::CorvantisOutputs(const std::string& gffFile, const std::string& matrixFile)
    : _gffFile(gffFile), _matrixFile(matrixFile) {}

// The writers close their files before the temporary files are removed.
CorvantisOutputs::~CorvantisOutputs() {
  // Resetting here closes both writers while the AtomicFile members they write into still exist,
  // since members are destroyed after this body.
  _pwmFile.reset();
  _pGffIO.reset();
}

std::string CorvantisOutputs::_GffName() const {
  // With no file name the GFF goes to standard output, and messages name it that way.
  return _gffFile.empty() ? std::string("standard output") : _gffFile;
}

// Losing every result while computing all runs helps nobody: an output that
// cannot be opened ends the program before the first run.
bool CorvantisOutputs::Open() {
  // Before the first temporary file exists, so that a signal finds it listed.
  AtomicFile::RemovePendingOnSignals();
  if (!_matrixFile.empty()) {
    _matrixOut = std::make_unique<AtomicFile>(_matrixFile);
    if (!_matrixOut->Create()) {
      std::cerr << "--Error-- PMWIO(): Unable to open file " << _matrixFile << " for writing."
                << '\n';
      return Failed(_matrixOut->Error());
    }
    // The writer gets the temporary write path, not the final name, so a partial file never takes
    // the final name.
    _pwmFile = std::make_unique<PWMIO>(&_matrixOut->WritePath(), 1);
    if (!_pwmFile->IsOpenWriting()) return false;
  }
  if (_gffFile.empty()) {
    _pGffIO = std::make_unique<GFFWriter>();
    // No AtomicFile is needed for standard output; GffWritten reports anything the new writer
    // already failed to write.
    return GffWritten();
  }
  _gffOut = std::make_unique<AtomicFile>(_gffFile);
  if (!_gffOut->Create()) {
    std::cerr << "--Error-- GFFWriter(): Unable to open file " << _gffFile << " for writing."
              << '\n';
    return Failed(_gffOut->Error());
  }
  _pGffIO = std::make_unique<GFFWriter>(&_gffOut->WritePath());
  return _pGffIO->IsOpenWriting() && GffWritten();
}

bool CorvantisOutputs::GffWritten() {
  return !_pGffIO->WriteFailed() || WriteFailed(_GffName(), _pGffIO->WriteError());
}

bool CorvantisOutputs::WriteMatrix(PWM* pMatrix) {
  // errno is cleared so that a failure reports this call's reason, not an older one.
  errno = 0;
  if (_pwmFile->WriteMatrix(pMatrix) == 1) return true;
  return WriteFailed(_matrixFile, errno);
}

// Output still buffered (the matrix file's header, when no run reported)
// must reach its file too.
bool CorvantisOutputs::Close() {
  if (_pwmFile && !_pwmFile->Flush()) return WriteFailed(_matrixFile, errno);
  if (_gffFile.empty()) {
    std::cout.flush();
    // Standard output has no AtomicFile, so its stream state is the only sign of a lost write.
    if (std::cout.fail()) return WriteFailed(_GffName(), errno);
  }
  // The writers are destroyed before Commit, so their files are closed and complete when they are
  // committed.
  _pwmFile.reset();
  _pGffIO.reset();
  // The matrix file is committed first; if that fails, the GFF file is not committed.
  for (AtomicFile* file : {_matrixOut.get(), _gffOut.get()}) {
    if (file != nullptr && !file->Commit()) return Failed(file->Error());
  }
  return true;
}

bool CorvantisOutputs::WriteSettingsFile(
    const std::string& path, const std::string& header,
    const std::vector<std::pair<std::string, std::string>>& lines) {
  for (const auto& line : lines) {
    // A value with CR or LF would split into extra lines, so it is refused before any file is
    // created.
    if (line.second.find_first_of("\r\n") == std::string::npos) continue;
    std::cerr << "--Error-- The settings file " << path << " cannot hold the " << line.first
              << " value, which holds a line break." << '\n';
    return false;
  }
  AtomicFile::RemovePendingOnSignals();
  AtomicFile file(path);
  if (!file.Create()) return Failed(file.Error());
  if (!file.OpenStream()) return WriteFailed(path, file.Error());
  std::ostream& out = file.Stream();
  out << header << '\n';
  // Each line is the key, one blank, and the value.
  for (const auto& line : lines) out << line.first << ' ' << line.second << '\n';
  if (!file.Finish()) return WriteFailed(path, file.Error());
  return file.Commit() || Failed(file.Error());
}

bool CorvantisOutputs::WriteRunSettings(const std::string& path,
                                        const CorvantisSearch::Parameters& search, int runs,
                                        long long seed, const std::string& listFile,
                                        const std::string& gffFile, const std::string& matrixFile) {
  return WriteSettingsFile(path, "# settings of a complete Corvantis run",
                           {{"width", std::to_string(search.wLength)},
                            {"strand", search.bStrand == plus_strand ? "0" : "1"},
                            {"runs", std::to_string(runs)},
                            {"prior", VELUMTRIX::FormatExact(search.priorValue)},
                            {"threshold", VELUMTRIX::FormatExact(search.T)},
                            {"seed", std::to_string(seed)},
                            {"fasta", search.fastaFile},
                            {"list", listFile},
                            {"root", search.rootID},
                            {"gff", gffFile.empty() ? std::string("-") : gffFile},
                            {"matrix", matrixFile.empty() ? std::string("-") : matrixFile}});
}

}  // namespace corvantis
