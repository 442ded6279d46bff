// One DNA sequence of the input: identifier, header line and both strands as
// nucleotide codes. Never changes after its description has been set.
#ifndef VELUMTRIX_SEQUENCEOBJECT_H
#define VELUMTRIX_SEQUENCEOBJECT_H

#include <string>

#include "velumtrix.h"

namespace corvantis {

class SequenceObject {
 public:
  // pSeqStr: the sequence text, free of white space. Every character gives one code.
  explicit SequenceObject(const std::string* pSeqStr);
  ~SequenceObject() = default;

  SequenceObject(const SequenceObject&) = delete;
  SequenceObject& operator=(const SequenceObject&) = delete;

  // desc: the whole header line, leading '>' included; the caller keeps it.
  SequenceObject* SetDescription(const std::string* desc);

  std::string* GetID() { return &_id; }
  const std::string* GetID() const { return &_id; }
  const std::string* GetDescription() const { return &_description; }
  int Length() const { return _length; }

  // Code at pos on strand s (positions count along that strand), or -1 for a
  // position outside the sequence or a strand other than plus or minus.
  int GetNucleotideAt(strand_modes s, int pos) const {
    if (pos < 0 || pos >= _length) return -1;
    if (s == plus_strand) return _sequenceVector[pos];
    if (s == minus_strand) return _revSequenceVector[pos];
    return -1;
  }

  // The codes of a strand: plus for plus_strand, minus for any other value.
  const Sequence& GetStrand(strand_modes s) const {
    return s == plus_strand ? _sequenceVector : _revSequenceVector;
  }

  // A new vector of `length` codes from `start` on strand s (plus for
  // plus_strand, minus otherwise), owned by the caller; null and a warning
  // when the segment leaves the sequence or length is negative.
  Sequence* GetSubSequenceVector(strand_modes s, int start, int length) const;

 private:
  int _length;
  std::string _id;
  std::string _description;
  Sequence _sequenceVector;
  Sequence _revSequenceVector;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::SequenceObject;

#endif
