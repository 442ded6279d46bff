// One run of CorvantisShuffle once its options are read: reads the data set,
// makes the output folder and writes the shuffled copies
// <folder>/shuffle_1.fa to <folder>/shuffle_N.fa, each whole or not at all.
//
// The copies stand or fall together: when one cannot be written, those
// written before it are removed again, since a set of controls with holes
// would be taken for a smaller set. While the copies are written, SIGINT,
// SIGTERM and SIGHUP remove the copy being written before they end the
// process (AtomicFile::RemovePendingOnSignals); copies already in place stay.
//
// Messages go to the error stream: "--Error-- CorvantisShuffle: ..." lines
// for failures, plain lines for the seed and what was written.
#ifndef VELUMTRIX_SHUFFLEJOB_H
#define VELUMTRIX_SHUFFLEJOB_H

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace corvantis {

class ShuffledCopies;

class ShuffleJob {
 public:
  // Every setting starts from its default here.
  struct Settings {
    std::string fastaFile;     // -f; "-" is standard input
    std::string outputFolder;  // -o
    long copies = 0;           // -n
    int wordLength = 2;        // -k
    std::uint64_t seed = 0;    // --seed, or the clock's
    bool seedGiven = false;    // false: the seed is printed, so the copies can be made again
    bool columns = false;      // --columns
    long window = 0;           // --window; 0: no window
  };

  ShuffleJob(const Settings& settings, std::ostream& messages);

  ShuffleJob(const ShuffleJob&) = delete;
  ShuffleJob& operator=(const ShuffleJob&) = delete;

  // Where copy `index` (from 1) goes in `folder`.
  static std::string CopyPath(std::string folder, long index);

  // True when every copy was written; false after an error, reported, with
  // no copy left in place.
  bool Run();

 private:
  bool _Error(const std::string& what);
  bool _CopiesSpareTheInput();
  bool _ReadDataSet(ShuffledCopies& copies);
  bool _WriteCopies(ShuffledCopies& copies);
  bool _WriteCopy(long index, ShuffledCopies& copies);

  Settings _s;
  std::ostream& _messages;
  std::vector<std::string> _written;  // the copies in place so far
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::ShuffleJob;

#endif
