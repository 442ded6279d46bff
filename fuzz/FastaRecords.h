// The FASTA harnesses' view of a read: every record as plain values, and the
// invariants any read must keep whatever the bytes were.
#ifndef CORVANTIS_FUZZ_FASTARECORDS_H
#define CORVANTIS_FUZZ_FASTARECORDS_H

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FastaIO.h"
#include "FuzzSupport.h"
#include "SequenceObject.h"

namespace corvantis::fuzz {

struct FastaRecord {
  std::string id;
  std::string description;
  long headerLine;
  Sequence plus;
  Sequence minus;

  bool operator==(const FastaRecord& other) const {
    return id == other.id && description == other.description && headerLine == other.headerLine &&
           plus == other.plus && minus == other.minus;
  }
};

// Checks one record as it comes out of the reader.
inline void CheckRecord(const SequenceObject& sequence) {
  const Sequence& plus = sequence.GetStrand(plus_strand);
  const Sequence& minus = sequence.GetStrand(minus_strand);
  const std::size_t length = static_cast<std::size_t>(sequence.Length());
  FUZZ_CHECK(sequence.Length() >= 0, "negative length");
  FUZZ_CHECK(plus.size() == length && minus.size() == length,
             "the code vectors differ from the length");
  for (std::size_t i = 0; i < length; ++i) {
    FUZZ_CHECK(plus[i] >= -1 && plus[i] <= 3, "a code outside -1..3");
    const int opposite = plus[length - 1 - i];
    FUZZ_CHECK(minus[i] == (opposite < 0 ? -1 : 3 - opposite),
               "the minus strand is not the reverse complement");
  }
  FUZZ_CHECK(sequence.GetID()->find_first_of("\r\n") == std::string::npos,
             "an identifier holds a line break");
  FUZZ_CHECK(sequence.GetDescription()->find_first_of("\r\n") == std::string::npos,
             "a description holds a line break");
}

// Reads every record of `reader`, checking each, and the set as a whole
// against `text`, the bytes read after any decompression, when it is known.
inline std::vector<FastaRecord> ReadRecords(FastaIO& reader, const std::string* text) {
  const std::size_t headers =
      text ? static_cast<std::size_t>(std::count(text->begin(), text->end(), '>')) : SIZE_MAX;
  const std::size_t bytes = text ? text->size() : SIZE_MAX;
  std::vector<FastaRecord> records;
  std::size_t letters = 0;
  long lastHeaderLine = 0;
  while (reader.HasNext()) {
    std::unique_ptr<SequenceObject> sequence(reader.NextSequence());
    // A record refused for its letters is not built; reading ends there.
    if (sequence == nullptr) {
      FUZZ_CHECK(reader.ReadFailed() && !reader.HasNext(),
                 "HasNext() promised a record that did not come");
      break;
    }
    CheckRecord(*sequence);
    FUZZ_CHECK(reader.HeaderLine() > lastHeaderLine, "header lines do not increase");
    lastHeaderLine = reader.HeaderLine();
    letters += static_cast<std::size_t>(sequence->Length());
    records.push_back({*sequence->GetID(), *sequence->GetDescription(), reader.HeaderLine(),
                       sequence->GetStrand(plus_strand), sequence->GetStrand(minus_strand)});
    FUZZ_CHECK(records.size() <= headers, "more records than '>' bytes");
  }
  FUZZ_CHECK(reader.NextSequence() == nullptr, "a record after HasNext() said none is left");
  FUZZ_CHECK(letters <= bytes, "more sequence letters than bytes");
  return records;
}

}  // namespace corvantis::fuzz

#endif
