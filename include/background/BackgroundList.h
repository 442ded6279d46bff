// The background list that Corvantis reads with -b: one line per sequence,
// its identifier, a tab and the path of its model file up to the line end.
// Also names the model files of a per-sequence estimate, so that every
// identifier gets its own file inside the output directory.
#ifndef VELUMTRIX_BACKGROUNDLIST_H
#define VELUMTRIX_BACKGROUNDLIST_H

#include <cstddef>
#include <functional>
#include <istream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace corvantis {

class InputOutputGuard;

class BackgroundList {
 public:
  // One line of a list file as Load hands it on.
  struct ListLine {
    long number = 0;            // from 1
    bool hasSeparator = false;  // false: no blank or tab; id and path are empty
    std::string id;             // before the first blank or tab
    std::string path;           // after that one separator, verbatim
  };

  // How Load reads a list. kLenient is Corvantis's reading: every line is
  // handed on, also empty ones and lines without separator, and after a final
  // line feed (or in an empty file) one more empty line, as a getline loop
  // reads it; identifiers may be empty or repeated. kStrict skips empty lines
  // and refuses a line without separator, an empty identifier or path, a
  // path that ends in a blank or tab, an identifier listed twice and more
  // than MAX_PAIRS lines.
  enum class Mode { kStrict, kLenient };

  BackgroundList() = default;

  // Pairs an identifier with a model path, in the order added. False and a
  // message when the pair would not read back as the same list line: an
  // identifier holding a blank, tab, carriage return or line feed, or a path
  // holding a line feed or ending in a carriage return.
  bool Add(const std::string& id, const std::string& path);
  std::size_t Size() const { return _pairs.size(); }
  const std::pair<std::string, std::string>& PairAt(std::size_t i) const { return _pairs[i]; }

  // Splits one list line into the identifier (before the first blank or tab)
  // and the path (everything after that one separator). A carriage return
  // ending the line is dropped first: no model path ends in one, and lists
  // written on Windows are common. False for a line without a separator.
  static bool ParseLine(const std::string& line, std::string& id, std::string& path);

  // The one reader of list files: per line an identifier, one blank or tab,
  // and the path up to the line end, taken verbatim except for the carriage
  // return of a DOS line end. Calls `visit` for every line in file order and
  // stops as soon as it returns false (then the result is false and the
  // message is the visitor's). False and a message naming `name` (and the
  // line) for a line over MAX_LINE bytes, a read error, a background model
  // file given where the list belongs (told by its first line), and in
  // kStrict mode for the lines that mode refuses.
  static bool Load(std::istream& in, const std::string& name, Mode mode,
                   const std::function<bool(const ListLine&)>& visit);

  // The model paths a list file names, read quietly: the reader proper
  // reports what is wrong with the list. None when the file is no regular
  // file, such as a pipe, which only the reader proper may read.
  static std::vector<std::string> ListedModels(const std::string& listFile);
  // Every listed model joins the inputs of `guard` that no output may
  // replace, described as "the model <path> listed in -b <listFile>".
  static void GuardListedModels(InputOutputGuard& guard, const std::string& listFile);

  // Reads a list in kStrict mode into the pairs, which it replaces; false
  // (and no pairs) on every error of Load.
  bool Read(std::istream& in, const std::string& name);

  // Writes every pair as "id<TAB>path" and a line feed. False and a message
  // when the file cannot be opened or not be written completely.
  bool Write(const std::string& fileName) const;

  // A model file name for `id`: its safe stem (SafeStem) plus ".bg", made
  // distinct from every name handed out before by "_2", "_3", ... Names are
  // compared without regard to case, so they stay distinct on file systems
  // that ignore it.
  std::string UniqueFileName(const std::string& id);

  // `id` reduced to letters, digits, '.', '-' and '_' (every other byte becomes
  // '_'), never empty, never beginning with '.', at most MAX_STEM bytes: a name
  // that stays inside the directory it is put in.
  static std::string SafeStem(const std::string& id);

  static constexpr std::size_t MAX_LINE = 1 << 16;
  static constexpr std::size_t MAX_PAIRS = 1 << 24;
  static constexpr std::size_t MAX_STEM = 200;  // leaves room for a suffix within NAME_MAX

 private:
  std::vector<std::pair<std::string, std::string>> _pairs;
  std::set<std::string> _usedNames;        // lower-cased stems handed out
  std::map<std::string, int> _nextSuffix;  // lower-cased stem -> next number to try
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::BackgroundList;

#endif
