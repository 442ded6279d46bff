// FASTA read from a stream: every record is consistent with itself and with
// the bytes it came from; a stream stops early only on a record that is not
// DNA or is RNA, or a header over the limit.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "FastaIO.h"
#include "FastaRecords.h"
#include "FuzzSupport.h"
#include "NucleotideAlphabet.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  corvantis::fuzz::SilenceLibraryMessages();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = corvantis::fuzz::AsString(data, size);
  std::istringstream in(text);
  FastaIO reader(in, "fuzz.fa");
  const std::vector<corvantis::fuzz::FastaRecord> records =
      corvantis::fuzz::ReadRecords(reader, &text);
  // Reading without building takes the same records, letter for letter, and
  // stops as the building reader does.
  std::istringstream again(text);
  FastaIO streaming(again, "fuzz.fa");
  std::string id, letters;
  std::size_t taken = 0;
  while (streaming.NextLetters(
      id, [&letters](const char* run, std::size_t n) { letters.append(run, n); })) {
    FUZZ_CHECK(taken < records.size() && records[taken].id == id &&
                   records[taken].plus.size() == letters.size(),
               "reading without building took another record");
    for (std::size_t i = 0; i < letters.size(); ++i) {
      FUZZ_CHECK(NucleotideAlphabet::Code(letters[i]) == records[taken].plus[i],
                 "reading without building took other letters");
    }
    letters.clear();
    ++taken;
  }
  FUZZ_CHECK(taken == records.size() && streaming.ReadFailed() == reader.ReadFailed() &&
                 streaming.Error() == reader.Error(),
             "reading without building stopped elsewhere");
  // Reading stops early, as a failure, only for what the reader refuses.
  if (reader.ReadFailed()) {
    const std::string why = reader.Error();
    FUZZ_CHECK(why.find("is not DNA") != std::string::npos ||
                   why.find("is RNA") != std::string::npos ||
                   why.find("header longer than") != std::string::npos,
               "an in-memory stream reported a read error");
  }
  return 0;
}
