#include "Instance.h"

#include <iostream>

#include "SequenceObject.h"

namespace corvantis {

namespace {

char DecodeNucleotide(int code) {
  static const char kLetters[] = {'A', 'C', 'G', 'T'};
  return code >= 0 && code <= 3 ? kLetters[code] : 'N';
}

void WarnLeft() {
  std::cerr << "--Warning-- Instance::ExtendLeft(): Unable to extend site to left.\n";
}

void WarnRight() {
  std::cerr << "--Warning-- Instance::ExtendRight(): Unable to extend site to right.\n";
}

}  // namespace

Instance::Instance(SequenceObject* pSeqObj, strand_modes s, int start, int length)
    : _start(0), _length(0), _strand(s), _score(0.0), _pId(nullptr), _pParentSequence(nullptr) {
  // No caller asks for this; the instance keeps the strand it was given but
  // no parent, so it can never fetch codes or be extended.
  if (start < 0 || length < 0) return;
  _start = start;
  _length = length;
  _pParentSequence = pSeqObj;
  if (pSeqObj != nullptr) _pSeqName.reset(new std::string(*pSeqObj->GetID()));
  _FetchSite();
  if (!_pSite) {
    std::cerr << "-Error-- Instance(): Unable to get site from sequence => No instance created \n";
  }
}

void Instance::_FetchSite() {
  _pSite.reset();
  _pSiteString.reset();
  if (_pParentSequence == nullptr) return;
  _pSite.reset(_pParentSequence->GetSubSequenceVector(_strand, _start, _length));
  if (!_pSite) return;
  _pSiteString.reset(new std::string());
  _pSiteString->reserve(_pSite->size());
  for (int code : *_pSite) _pSiteString->push_back(DecodeNucleotide(code));
}

// A negative pos would shrink the site; it is refused once nothing is left.
bool Instance::CheckLeftExtension(int pos) const {
  const long long newStart = static_cast<long long>(_start) - pos;
  const long long newLength = static_cast<long long>(_length) + pos;
  if (newStart < 0 || newLength < 0) {
    WarnLeft();
    return false;
  }
  return true;
}

Instance* Instance::ExtendLeft(int pos) {
  _start -= pos;
  _length += pos;
  _FetchSite();
  return this;
}

// A site may grow up to the last position of its strand.
bool Instance::CheckRightExtension(int pos) const {
  const long long newLength = static_cast<long long>(_length) + pos;
  if (_pParentSequence == nullptr || newLength < 0 ||
      _start + newLength > _pParentSequence->Length()) {
    WarnRight();
    return false;
  }
  return true;
}

Instance* Instance::ExtendRight(int pos) {
  _length += pos;
  _FetchSite();
  return this;
}

}  // namespace corvantis
