/*
 * Writes PWMs to a text file. The constructor opens the file only when type is 1 and writes a
 * two-line header. Each WriteMatrix call then appends a block of #ID, #Score, #W and #Consensus
 * lines, one tab-separated row of four values per position, and a blank line.
 */
#include "PWMIO.h"

#include <cerrno>
#include <iostream>

#include "PWM.h"
#include "TextFormat.h"

namespace corvantis {

PWMIO::PWMIO(const std::string* fileName, int type) : _isOpenWriting(false) {
  const std::string name = (fileName != nullptr) ? *fileName : std::string();
  if (type != 1) {
    std::cerr << "--Error-- PMWIO(): Uncorrect type to open file " << name
              << " Use READ=0 || WRITE=1" << std::endl;
    return;
  }
  // trunc replaces any existing file of that name.
  _ofs.open(name.c_str(), std::ios::out | std::ios::trunc | std::ios::binary);
  if (!_ofs.is_open()) {
    std::cerr << "--Error-- PMWIO(): Unable to open file " << name << " for writing." << std::endl;
    return;
  }
  _isOpenWriting = true;
  _ofs << "#Velumtrix Motif Model\n#\n";
}

PWMIO::~PWMIO() {
  if (_ofs.is_open()) _ofs.close();
}

int PWMIO::WriteMatrix(PWM* pMatrix) {
  if (!_isOpenWriting || _ofs.fail()) {
    std::cerr << "--Error-- PWMIO::WriteMatrix(): File not open for writing" << std::endl;
    return -1;
  }
  if (pMatrix == nullptr) {
    std::cerr << "--Error-- PWMIO::WriteMatrix(): No matrix to write" << std::endl;
    return -1;
  }
  const int width = pMatrix->Length();
  const std::string* id = pMatrix->GetID();
  const std::string* consensus = pMatrix->GetConsensus();

  // A PWM without an ID is written as "box".
  _ofs << "#ID = " << (id ? *id : std::string("box")) << "\n";
  _ofs << "#Score = " << VELUMTRIX::FormatG(pMatrix->Score()) << "\n";
  _ofs << "#W = " << width << "\n";
  _ofs << "#Consensus = " << (consensus ? *consensus : std::string("not_given")) << "\n";
  for (int i = 0; i < width; ++i) {
    // Each value is followed by a tab, including the last one in the row.
    for (int j = 0; j < 4; ++j) _ofs << VELUMTRIX::FormatG(pMatrix->GetValueAt(i, j)) << "\t";
    _ofs << "\n";
  }
  _ofs << "\n";
  // Flushed after each block, so a write failure is reported by this call as -1; success returns
  // 1.
  _ofs.flush();
  if (_ofs.fail()) {
    std::cerr << "--Error-- PWMIO::WriteMatrix(): File not open for writing" << std::endl;
    return -1;
  }
  return 1;
}

bool PWMIO::Flush() {
  // Nothing was opened, so there is nothing to flush, and this counts as success.
  if (!_isOpenWriting) return true;
  errno = 0;
  _ofs.flush();
  return !_ofs.fail();
}

}  // namespace corvantis
