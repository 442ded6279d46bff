// FASTA read from a stream: every record is consistent with itself and with
// the bytes it came from; a stream stops early only on a record that is not
// DNA or is RNA, or a header over the limit.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "FastaIO.h"
#include "FastaRecords.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::SilenceLibraryMessages();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzzsupport::AsString(data, size);
  std::istringstream in(text);
  FastaIO reader(in, "fuzz.fa");
  fuzzsupport::ReadRecords(reader, &text);
  // Reading stops early, as a failure, only for what the reader refuses.
  if (reader.ReadFailed()) {
    const std::string why = reader.ErrorText();
    FUZZ_CHECK(why.find("is not DNA") != std::string::npos ||
                   why.find("is RNA") != std::string::npos ||
                   why.find("header longer than") != std::string::npos,
               "an in-memory stream reported a read error");
  }
  return 0;
}
