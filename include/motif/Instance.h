// One motif site: a segment of one sequence on one strand, with its codes,
// its text and a score. Positions count along the site's own strand.
#ifndef VELUMTRIX_INSTANCE_H
#define VELUMTRIX_INSTANCE_H

#include <memory>
#include <string>

#include "velumtrix.h"

namespace corvantis {

class Instance {
 public:
  // The parent must outlive the instance. A negative start or length gives an
  // empty instance (start 0, length 0, the strand s, no parent, no sequence
  // name), which never fetches codes; a segment outside the sequence gives one
  // without codes and text (both warnings are printed).
  Instance(SequenceObject* pSeqObj, strand_modes s, int start, int length);
  ~Instance() = default;

  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  int Start() const { return _start; }
  int Length() const { return _length; }
  strand_modes Strand() const { return _strand; }
  double Score() const { return _score; }
  std::string* ID() const { return _pId; }
  Sequence* Site() const { return _pSite.get(); }                // null when no codes
  std::string* PrintSite() const { return _pSiteString.get(); }  // null when no codes
  SequenceObject* ParentSequence() const { return _pParentSequence; }
  std::string* PrintSeqName() const { return _pSeqName.get(); }

  // Borrows the string: the caller keeps it alive while the site is printed.
  void SetID(std::string* pId) { _pId = pId; }
  Instance* SetScore(double score) {
    _score = score;
    return this;
  }

  bool CheckLeftExtension(int pos) const;
  Instance* ExtendLeft(int pos);
  bool CheckRightExtension(int pos) const;
  Instance* ExtendRight(int pos);

 private:
  void _FetchSite();

  int _start;
  int _length;
  strand_modes _strand;
  double _score;
  std::string* _pId;  // not owned
  std::unique_ptr<Sequence> _pSite;
  std::unique_ptr<std::string> _pSiteString;
  SequenceObject* _pParentSequence;  // not owned
  std::unique_ptr<std::string> _pSeqName;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::Instance;

#endif
