// The FASTA readers of the suite read the same identifiers and letters from
// the same text. The table is tests/data/fasta/identifiers.tsv, which the
// workflow's Python test reads too (tests/workflow/test_identifiers.py).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FastaIO.h"
#include "FastaScanner.h"
#include "FastaStream.h"
#include "FastaTextReader.h"
#include "SequenceObject.h"

namespace {

// One row of identifiers.tsv: a name, the FASTA text, and the identifiers and letters of the
// expected records in order, empty where the row has a dash.
struct Case {
  std::string name;
  std::string text;
  std::vector<std::string> ids;
  std::vector<std::string> sequences;
};

// Backslash followed by n, r, t or f becomes line feed, carriage return, tab or form feed; any
// other escaped character stands for itself, so two backslashes give one, and a backslash that
// ends the field is kept.
std::string Unescape(const std::string& field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\' || i + 1 == field.size()) {
      text.push_back(field[i]);
      continue;
    }
    const char next = field[++i];
    text.push_back(next == 'n'   ? '\n'
                   : next == 'r' ? '\r'
                   : next == 't' ? '\t'
                   : next == 'f' ? '\f'
                                 : next);
  }
  return text;
}

// Always at least one field: each separator starts a new one, so a||b gives a, an empty field and
// b, and an empty line gives one empty field.
std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == separator) {
      fields.emplace_back();
    } else {
      fields.back().push_back(c);
    }
  }
  return fields;
}

// Rows are four tab-separated fields, a dash in the third or fourth meaning no records, and blank
// and # lines are skipped. A malformed row fails the test but the other rows still run; an
// unreadable file gives no cases, which the size check in the first test catches.
std::vector<Case> ReadCases() {
  std::ifstream in(CORVANTIS_TEST_DATA_DIR "/fasta/identifiers.tsv");
  std::vector<Case> cases;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = Split(line, '\t');
    EXPECT_EQ(fields.size(), 4u) << line;
    if (fields.size() != 4) continue;
    Case c{fields[0], Unescape(fields[1]), {}, {}};
    if (fields[2] != "-") c.ids = Split(fields[2], '|');
    if (fields[3] != "-") c.sequences = Split(fields[3], '|');
    cases.push_back(c);
  }
  return cases;
}

// Builds each record as a SequenceObject, as a caller that keeps records would, and stops at the
// first null, which is what a refused record gives.
std::vector<std::string> WithFastaIO(const std::string& text) {
  std::istringstream in(text);
  FastaIO reader(in, "case");
  std::vector<std::string> ids;
  while (reader.HasNext()) {
    std::unique_ptr<SequenceObject> sequence(reader.NextSequence());
    if (!sequence) break;
    ids.push_back(*sequence->GetID());
  }
  return ids;
}

// FastaIO's reading without building: the identifier, and the letters as one text.
std::vector<std::string> WithFastaIOLetters(const std::string& text,
                                            std::vector<std::string>* letters = nullptr) {
  std::istringstream in(text);
  FastaIO reader(in, "case");
  std::vector<std::string> ids;
  std::string id, record;
  // Each run handed to the callback is appended, so the entry holds the record's letters however
  // they were split; record is cleared so that no letters carry over to the next record.
  const auto keep = [&record](const char* run, std::size_t n) { record.append(run, n); };
  while (reader.NextLetters(id, keep)) {
    ids.push_back(id);
    if (letters) letters->push_back(record);
    record.clear();
  }
  return ids;
}

// Takes the identifier by handing the raw header to a SequenceObject, so this checks that
// FastaTextReader's header under SequenceObject's identifier rule matches the other readers.
std::vector<std::string> WithTextReader(const std::string& text) {
  std::istringstream in(text);
  FastaTextReader reader(in, "case");
  std::vector<std::string> ids;
  FastaRecord record;
  while (reader.Next(record)) {
    SequenceObject named(nullptr);
    named.SetDescription(&record.header);
    ids.push_back(*named.GetID());
  }
  return ids;
}

std::vector<std::string> TextReaderLetters(const std::string& text) {
  std::istringstream in(text);
  FastaTextReader reader(in, "case");
  std::vector<std::string> letters;
  FastaRecord record;
  while (reader.Next(record)) letters.push_back(record.sequence);
  return letters;
}

// FastaStream's codes: A, C, G, T in either case as 0 to 3, any other letter 4.
std::vector<std::vector<std::uint8_t>> StreamCodes(const std::string& text) {
  std::istringstream in(text);
  FastaStream reader(in, "case");
  std::vector<std::vector<std::uint8_t>> records;
  std::string id;
  std::vector<std::uint8_t> codes;
  while (reader.NextRecord(id, codes)) records.push_back(codes);
  return records;
}

// Expected codes from the table's letters: upper-cased, then the position in ACGT, else 4; aN-
// gives 0, 4, 4.
std::vector<std::vector<std::uint8_t>> CodesOf(const std::vector<std::string>& sequences) {
  std::vector<std::vector<std::uint8_t>> records;
  for (const std::string& letters : sequences) {
    std::vector<std::uint8_t> codes;
    for (char c : letters) {
      const std::size_t code = std::string("ACGT").find(static_cast<char>(std::toupper(c)));
      codes.push_back(static_cast<std::uint8_t>(code == std::string::npos ? 4 : code));
    }
    records.push_back(codes);
  }
  return records;
}

std::vector<std::string> WithStream(const std::string& text) {
  std::istringstream in(text);
  FastaStream reader(in, "case");
  std::vector<std::string> ids;
  std::string id;
  std::vector<std::uint8_t> codes;
  while (reader.NextRecord(id, codes)) ids.push_back(id);
  return ids;
}

TEST(FastaAgreement, EveryReaderTakesTheSameIdentifiers) {
  const std::vector<Case> cases = ReadCases();
  // At least ten rows, so a missing or emptied table cannot pass with no cases.
  ASSERT_GE(cases.size(), 10u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WithFastaIO(c.text), c.ids);
    EXPECT_EQ(WithFastaIOLetters(c.text), c.ids);
    EXPECT_EQ(WithTextReader(c.text), c.ids);
    EXPECT_EQ(WithStream(c.text), c.ids);
  }
}

TEST(FastaAgreement, EveryReaderTakesTheSameSequences) {
  for (const Case& c : ReadCases()) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> letters;
    WithFastaIOLetters(c.text, &letters);
    EXPECT_EQ(letters, c.sequences);
    EXPECT_EQ(TextReaderLetters(c.text), c.sequences);
    EXPECT_EQ(StreamCodes(c.text), CodesOf(c.sequences));
  }
}

// The three readers also agree on the letters.
TEST(FastaAgreement, EveryReaderTakesTheSameLetters) {
  // Has DOS line ends, a blank and a tab inside the letters, '-' and '*', and a line that starts
  // with a blank before '>'. That line is sequence, so b's letters are >c and then acgt from a
  // last line without a line feed.
  const std::string text = ">a x\r\nAC GT\r\n\r\nnn\t-*\r\n>b\n >c\nacgt";
  std::istringstream forIO(text);
  FastaIO io(forIO, "case");
  std::unique_ptr<SequenceObject> a(io.NextSequence());
  std::unique_ptr<SequenceObject> b(io.NextSequence());
  ASSERT_TRUE(a && b);
  // FastaIO gives -1 for every letter other than A, C, G or T in either case, where FastaStream
  // gives 4: n, '-', '*' and '>' all map there.
  EXPECT_EQ(a->GetStrand(plus_strand), (Sequence{0, 1, 2, 3, -1, -1, -1, -1}));
  EXPECT_EQ(b->GetStrand(plus_strand), (Sequence{-1, 1, 0, 1, 2, 3}));
  std::vector<std::string> letters;
  EXPECT_EQ(WithFastaIOLetters(text, &letters), (std::vector<std::string>{"a", "b"}));
  // The letters handed out keep their case and punctuation; only white space is dropped.
  EXPECT_EQ(letters, (std::vector<std::string>{"ACGTnn-*", ">cacgt"}));

  std::istringstream forText(text);
  FastaTextReader textReader(forText, "case");
  FastaRecord record;
  ASSERT_TRUE(textReader.Next(record));
  EXPECT_EQ(record.sequence, "ACGTnn-*");
  ASSERT_TRUE(textReader.Next(record));
  EXPECT_EQ(record.sequence, ">cacgt");

  std::istringstream forStream(text);
  FastaStream stream(forStream, "case");
  std::string id;
  std::vector<std::uint8_t> codes;
  ASSERT_TRUE(stream.NextRecord(id, codes));
  EXPECT_EQ(codes, (std::vector<std::uint8_t>{0, 1, 2, 3, 4, 4, 4, 4}));
  ASSERT_TRUE(stream.NextRecord(id, codes));
  EXPECT_EQ(codes, (std::vector<std::uint8_t>{4, 1, 0, 1, 2, 3}));
}

// Protein, and bytes that were never text, are refused by every reader;
// a record of ambiguity codes is still DNA.
TEST(FastaAgreement, EveryReaderRefusesWhatIsNotDna) {
  // Letters such as E, Q, L and F are no nucleotide code, and A, C, G, T and N are a minority.
  const std::string protein =
      ">P1 kinase\nMEEPQSDPSVEPPLSQETFSDLWKLLPENNVLSPLPSQAMDDLMLSPDDIEQWFTEDPGP\n";
  // Every letter is an IUPAC code, so the majority rule does not refuse it.
  const std::string ambiguous = ">amb\nRYKMSWBDHVNNNNacgt\n";

  std::istringstream io1(protein);
  FastaIO io(io1, "protein.fa");
  std::unique_ptr<SequenceObject> p(io.NextSequence());
  EXPECT_TRUE(io.ReadFailed());
  // FastaIO and FastaTextReader name the header's line; FastaStream, here and in the RNA test,
  // names the line after the record's last one.
  EXPECT_EQ(io.Error(),
            "record 1 (P1), line 1, is not DNA: most of its letters are not A, C, G, T or N and "
            "some are no nucleotide code at all");

  std::istringstream t1(protein);
  FastaTextReader textReader(t1, "protein.fa");
  FastaRecord record;
  EXPECT_FALSE(textReader.Next(record));
  EXPECT_EQ(
      textReader.Error(),
      "record 1 (P1) at line 1 of protein.fa is not DNA: most of its letters are not A, C, G, "
      "T or N and some are no nucleotide code at all");

  std::istringstream s1(protein);
  FastaStream stream(s1, "protein.fa");
  std::string id;
  std::vector<std::uint8_t> codes;
  // FastaStream reports on standard error, so its message is captured.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(stream.NextRecord(id, codes));
  EXPECT_TRUE(stream.Failed());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "--Error-- protein.fa, line 3: record 'P1' is not DNA: most of its "
            "letters are not A, C, G, T or N and some are no nucleotide code at all\n");

  std::istringstream io2(ambiguous);
  FastaIO ioAmbiguous(io2, "amb.fa");
  std::unique_ptr<SequenceObject> amb(ioAmbiguous.NextSequence());
  EXPECT_FALSE(ioAmbiguous.ReadFailed());
  std::istringstream t2(ambiguous);
  FastaTextReader textAmbiguous(t2, "amb.fa");
  EXPECT_TRUE(textAmbiguous.Next(record));
  std::istringstream s2(ambiguous);
  FastaStream streamAmbiguous(s2, "amb.fa");
  EXPECT_TRUE(streamAmbiguous.NextRecord(id, codes));
}

// What each reader says when it refuses `text`: FastaIO's and
// FastaTextReader's error text and FastaStream's message on standard error.
struct Refusal {
  std::string io, text, stream;
};

// Each reader runs to its end on its own stream, so the text kept is the error that stopped it:
// FastaIO's only when ReadFailed holds, and FastaStream's as everything it wrote to standard
// error.
Refusal RefusalOf(const std::string& text, const std::string& name) {
  Refusal refusal;
  std::istringstream forIO(text);
  FastaIO io(forIO, name);
  while (io.HasNext()) std::unique_ptr<SequenceObject>(io.NextSequence());
  if (io.ReadFailed()) refusal.io = io.Error();

  std::istringstream forText(text);
  FastaTextReader textReader(forText, name);
  FastaRecord record;
  while (textReader.Next(record)) {
  }
  refusal.text = textReader.Error();

  std::istringstream forStream(text);
  FastaStream stream(forStream, name);
  std::string id;
  std::vector<std::uint8_t> codes;
  testing::internal::CaptureStderr();
  while (stream.NextRecord(id, codes)) {
  }
  refusal.stream = testing::internal::GetCapturedStderr();
  return refusal;
}

// RNA is refused by every reader, with the record named: read as DNA, its U
// would be no nucleotide at all.
TEST(FastaAgreement, EveryReaderRefusesRna) {
  const std::string rna = ">d1\nACGTACGT\n>r1 mir\nACGUACGUacgu\n";
  const std::string why = "is RNA (it holds U), which is not read: write T for U to read it as DNA";
  const Refusal refusal = RefusalOf(rna, "rna.fa");
  EXPECT_EQ(refusal.io, "record 2 (r1), line 3, " + why);
  EXPECT_EQ(refusal.text, "record 2 (r1) at line 3 of rna.fa " + why);
  EXPECT_EQ(refusal.stream, "--Error-- rna.fa, line 5: record 'r1' " + why + "\n");

  // The refused record is not built: null, and no record after it.
  std::istringstream in(rna);
  FastaIO io(in, "rna.fa");
  // d1 is still built; the refusal falls on the next call.
  EXPECT_TRUE(std::unique_ptr<SequenceObject>(io.NextSequence()));
  EXPECT_EQ(io.NextSequence(), nullptr);
  EXPECT_FALSE(io.HasNext());
}

// Text that holds no header in its first MAX_PRELUDE bytes is not read to
// its end (/dev/zero has none); a header just within the bound still counts.
TEST(FastaAgreement, EveryReaderStopsAtALongPreludeWithoutHeader) {
  const std::size_t bound = FastaScanner::MAX_PRELUDE;
  // The header starts bound - 9 bytes in, inside the bound.
  const std::string within = std::string(bound - 10, 'x') + "\n>a\nACGT\n";
  EXPECT_EQ(WithFastaIO(within), std::vector<std::string>{"a"});
  EXPECT_EQ(WithTextReader(within), std::vector<std::string>{"a"});
  EXPECT_EQ(WithStream(within), std::vector<std::string>{"a"});

  // Zero bytes that run 128 KiB past the bound, with neither a line feed nor '>'.
  const std::string zeros(bound + (1 << 17), '\0');
  const Refusal refusal = RefusalOf(zeros, "zero");
  EXPECT_EQ(refusal.io,
            "it holds binary data, not FASTA text (no header line in its first 1048576 bytes)");
  EXPECT_EQ(refusal.text,
            "zero has no header line ('>') in its first 1048576 bytes: this is not FASTA");
  EXPECT_EQ(refusal.stream,
            "--Error-- zero, line 1: no header line ('>') in the first 1048576 bytes: this is "
            "not FASTA\n");
  std::istringstream in(zeros);
  FastaIO io(in, "zero");
  // Only the reader is constructed here; its stream position must stay short of the end.
  EXPECT_LT(in.tellg(), static_cast<std::streamoff>(zeros.size()));
}

// A caller that keeps every record bounds their letters together: the
// record that crosses the bound is refused before it is built.
TEST(FastaAgreement, TotalLetterLimitRefusesTheRecordThatCrossesIt) {
  // a has 8 letters and b brings the total to 16, over 12, so b is refused and c is never read.
  std::istringstream in(">a\nACGTACGT\n>b\nACGT\nACGT\n>c\nA\n");
  FastaIO reader(in, "three.fa");
  reader.SetTotalLetterLimit(12);
  std::unique_ptr<SequenceObject> a(reader.NextSequence());
  ASSERT_TRUE(a);
  EXPECT_EQ(reader.NextSequence(), nullptr);
  EXPECT_FALSE(reader.HasNext());
  EXPECT_TRUE(reader.ReadFailed());
  EXPECT_EQ(reader.Error(),
            "record 2 (b), line 3, brings the letters read to more than 12, the most that are "
            "read");
}

// Reading without building refuses the same record, after its letters were
// handed out: the caller learns it from ReadFailed.
TEST(FastaAgreement, TotalLetterLimitRefusesTheRecordReadWithoutBuildingIt) {
  std::istringstream in(">a\nACGTACGT\n>b\nACGT\nACGT\n>c\nA\n");
  FastaIO reader(in, "three.fa");
  reader.SetTotalLetterLimit(12);
  std::string id;
  std::size_t letters = 0;
  const auto count = [&letters](const char*, std::size_t n) { letters += n; };
  ASSERT_TRUE(reader.NextLetters(id, count));
  EXPECT_EQ(id, "a");
  EXPECT_FALSE(reader.ReadFailed());
  EXPECT_FALSE(reader.NextLetters(id, count));
  // Only letters within the limit reach the callback: a's 8 and at most 4 of b's.
  EXPECT_LE(letters, 12u);
  EXPECT_TRUE(reader.ReadFailed());
  EXPECT_EQ(reader.Error(),
            "record 2 (b), line 3, brings the letters read to more than 12, the most that are "
            "read");
}

}  // namespace
