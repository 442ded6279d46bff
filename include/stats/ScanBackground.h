// A background model prepared for scanning: the logarithms of its
// transitions laid out so that one table look-up gives the term of a
// position on either strand.
//
// The term of a position is ln P(letter | the k letters before it on its own
// strand). Where fewer than k letters A, C, G, T precede it on that strand
// (the start of the strand, or a letter other than A, C, G, T among the k),
// it is ln of the letter's single-nucleotide frequency, as at the start of a
// strand in Corvantis.
#ifndef VELUMTRIX_SCANBACKGROUND_H
#define VELUMTRIX_SCANBACKGROUND_H

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace corvantis {

class BackgroundModel;

class ScanBackground {
 public:
  static constexpr int MAX_ORDER = 10;  // 4^11 entries per table, 16 MB for both

  // Check IsValid(): a model of order above MAX_ORDER, or with a probability
  // that is not above 0 and finite, is refused and Error() says why.
  explicit ScanBackground(const BackgroundModel& model);

  ScanBackground(const ScanBackground&) = delete;
  ScanBackground& operator=(const ScanBackground&) = delete;

  bool IsValid() const { return _error.empty(); }
  const std::string& Error() const { return _error; }
  int Order() const { return _order; }

  // Indexed by the k + 1 letters ending at the position, read on the plus
  // strand as a base-4 number (first letter most significant): the plus-strand
  // term of its last letter.
  const double* LogWord() const { return _logWord.data(); }
  // Indexed by the k + 1 letters starting at the position, read on the plus
  // strand: the minus-strand term of its first letter, whose context on the
  // minus strand is the reverse complement of the k letters after it.
  const double* LogWordReverse() const { return _logWordReverse.data(); }
  // ln of the single-nucleotide frequencies, A, C, G, T.
  const std::array<double, 4>& LogSnf() const { return _logSnf; }
  // The single-nucleotide frequencies as the model holds them.
  const std::array<double, 4>& Snf() const { return _snf; }
  // The transition probability of a (k + 1)-letter word, indexed as LogWord.
  double Transition(std::size_t word) const { return _transition[word]; }
  // The frequency of a k-letter word (base 4, first letter most significant)
  // as the model holds it; 1 for the one empty word of order 0.
  double ContextFrequency(std::size_t context) const { return _contextFrequency[context]; }

 private:
  int _order = 0;
  std::string _error;
  std::array<double, 4> _snf{};
  std::array<double, 4> _logSnf{};
  std::vector<double> _transition;
  std::vector<double> _contextFrequency;
  std::vector<double> _logWord;
  std::vector<double> _logWordReverse;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::ScanBackground;

#endif
