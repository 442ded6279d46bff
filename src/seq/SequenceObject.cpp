#include "SequenceObject.h"

#include <iostream>

#include "NucleotideAlphabet.h"

namespace corvantis {

namespace {

bool IsLineBreak(char c) { return c == '\r' || c == '\f' || c == '\n'; }

void RemoveLineBreaks(std::string& text) {
  std::string::size_type kept = 0;
  for (char c : text) {
    if (!IsLineBreak(c)) text[kept++] = c;
  }
  text.resize(kept);
}

}  // namespace

SequenceObject::SequenceObject(const std::string* pSeqStr)
    : _length(0), _id("unknown"), _description("unknown") {
  if (pSeqStr == nullptr) return;
  _length = static_cast<int>(pSeqStr->size());
  _sequenceVector.resize(pSeqStr->size());
  _revSequenceVector.resize(pSeqStr->size());
  const char* text = pSeqStr->data();
  const int* code = NucleotideAlphabet::CodeTable();
  int* plus = _sequenceVector.data();
  int* minus = _revSequenceVector.data();
  // Both strands are kept so that reading either one later is a single index.
  for (int i = 0; i < _length; ++i) {
    plus[i] = code[static_cast<unsigned char>(text[i])];
    minus[_length - 1 - i] = NucleotideAlphabet::Complement(plus[i]);
  }
}

SequenceObject* SequenceObject::SetDescription(const std::string* desc) {
  if (desc == nullptr) return this;
  const std::string::size_type blank = desc->find_first_of(" \t");
  if (blank == std::string::npos) {
    _id = *desc;
  } else {
    // Index 1 skips the '>' of a well-formed header.
    _id = blank == 0 ? std::string() : desc->substr(1, blank - 1);
  }
  _description = *desc;

  const std::string::size_type first = _id.find_first_not_of("> \t");
  _id.erase(0, first == std::string::npos ? _id.size() : first);
  RemoveLineBreaks(_id);
  RemoveLineBreaks(_description);
  return this;
}

Sequence* SequenceObject::GetSubSequenceVector(strand_modes s, int start, int length) const {
  const int ll = static_cast<int>(_sequenceVector.size());
  // Wide arithmetic: start + length must not overflow on absurd requests.
  const long long end = static_cast<long long>(start) + length;
  // A negative length cannot be copied either; report it like any other bad range.
  if (start < 0 || length < 0 || end > ll) {
    std::cerr << "Warning: start not within range of the sequence " << _id << ": " << ll << " = "
              << start << "<->" << end << '\n';
    return nullptr;
  }
  const Sequence& strand = GetStrand(s);
  return new Sequence(strand.begin() + start, strand.begin() + start + length);
}

}  // namespace corvantis
