/*
 * Writes sites as tab-separated GFF lines, after a header line, to standard output or to a file
 * truncated on opening. Each write goes through _Destination and is followed by _NoteFailure,
 * which keeps the first stream failure as an errno code.
 */
#include "GFFWriter.h"

#include <cerrno>
#include <iostream>

#include "Instance.h"
#include "SequenceObject.h"

namespace corvantis {

namespace {
const char* const kHeader = "#Velumtrix GFF File";
}

GFFWriter::GFFWriter() : _isOpenWriting(true), _isSTDOUT(true) {
  std::cout << kHeader << std::endl;
  _NoteFailure();
}

// When the file cannot be opened, the writer stays marked as not writing and no header is written.
GFFWriter::GFFWriter(const std::string* fileName) : _isOpenWriting(false), _isSTDOUT(false) {
  _ofs.open(fileName->c_str(), std::ios::out | std::ios::trunc);
  if (!_ofs.is_open()) {
    std::cerr << "--Error-- GFFWriter(): Unable to open file " << *fileName << " for writing."
              << '\n';
    return;
  }
  _isOpenWriting = true;
  _ofs << kHeader << std::endl;
  _NoteFailure();
}

void GFFWriter::_NoteFailure() {
  // Only the first failure is kept; EIO is used when the stream failed without setting errno.
  if (_writeError == 0 && _Destination().fail()) _writeError = errno != 0 ? errno : EIO;
}

GFFWriter::~GFFWriter() {
  if (_isOpenWriting && !_isSTDOUT) _ofs.close();
}

std::ostream& GFFWriter::_Destination() {
  if (_isSTDOUT) return std::cout;
  return _ofs;
}

void GFFWriter::WriteInstance(const Instance* pInst, const std::string* source) {
  if (!pInst) return;
  const SequenceObject* parent = pInst->ParentSequence();
  const int length = pInst->Length();
  const int seqLength = parent ? parent->Length() : 0;
  // Starts are 0-based, while GFF columns are 1-based and inclusive. On the minus strand, Start
  // counts from the sequence end, so with seqLength 100, Start 10 and length 5 the columns are 86
  // to 90 (11 to 15 on the plus strand).
  int first = pInst->Start() + 1;
  int last = pInst->Start() + length;
  if (pInst->Strand() != plus_strand) {
    first = seqLength - pInst->Start() - length + 1;
    last = seqLength - pInst->Start();
  }
  std::ostream& out = _Destination();
  out << (parent ? *parent->GetID() : std::string()) << '\t' << (source ? *source : std::string())
      << '\t' << "misc_feature" << '\t' << first << '\t' << last << '\t' << pInst->Score() << '\t'
      << (pInst->Strand() == plus_strand ? "+" : "-") << '\t' << "." << '\t' << "id \""
      << (pInst->ID() ? *pInst->ID() : std::string()) << "\"; site \""
      << (pInst->PrintSite() ? *pInst->PrintSite() : std::string()) << "\"; " << std::endl;
  _NoteFailure();
}

void GFFWriter::AddComment(const std::string* pComStr) {
  if (!pComStr) return;
  _Destination() << *pComStr << std::endl;
  _NoteFailure();
}

}  // namespace corvantis
