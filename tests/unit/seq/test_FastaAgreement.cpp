// The FASTA readers of the suite read the same identifiers from the same
// text. The table is tests/data/fasta/identifiers.tsv, which the workflow's
// Python test reads too (tests/workflow/test_identifiers.py).
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FastaIO.h"
#include "FastaStream.h"
#include "FastaTextReader.h"
#include "SequenceObject.h"

namespace {

struct Case {
  std::string name;
  std::string text;
  std::vector<std::string> ids;
};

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

std::vector<Case> ReadCases() {
  std::ifstream in(CORVANTIS_TEST_DATA_DIR "/fasta/identifiers.tsv");
  std::vector<Case> cases;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = Split(line, '\t');
    EXPECT_EQ(fields.size(), 3u) << line;
    if (fields.size() != 3) continue;
    Case c{fields[0], Unescape(fields[1]), {}};
    if (fields[2] != "-") c.ids = Split(fields[2], '|');
    cases.push_back(c);
  }
  return cases;
}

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
  ASSERT_GE(cases.size(), 10u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WithFastaIO(c.text), c.ids);
    EXPECT_EQ(WithTextReader(c.text), c.ids);
    EXPECT_EQ(WithStream(c.text), c.ids);
  }
}

// The three readers also agree on the letters.
TEST(FastaAgreement, EveryReaderTakesTheSameLetters) {
  const std::string text = ">a x\r\nAC GT\r\n\r\nnn\t-*\r\n>b\n >c\nacgt";
  std::istringstream forIO(text);
  FastaIO io(forIO, "case");
  std::unique_ptr<SequenceObject> a(io.NextSequence());
  std::unique_ptr<SequenceObject> b(io.NextSequence());
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->GetStrand(plus_strand), (Sequence{0, 1, 2, 3, -1, -1, -1, -1}));
  EXPECT_EQ(b->GetStrand(plus_strand), (Sequence{-1, 1, 0, 1, 2, 3}));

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
  const std::string protein =
      ">P1 kinase\nMEEPQSDPSVEPPLSQETFSDLWKLLPENNVLSPLPSQAMDDLMLSPDDIEQWFTEDPGP\n";
  const std::string ambiguous = ">amb\nRYKMSWBDHVNNNNacgt\n";

  std::istringstream io1(protein);
  FastaIO io(io1, "protein.fa");
  std::unique_ptr<SequenceObject> p(io.NextSequence());
  EXPECT_TRUE(io.ReadFailed());
  EXPECT_EQ(io.ErrorText(),
            "record 1 (P1), line 1, is not DNA: most of its letters are not A, C, G, T or N and "
            "some are no nucleotide code at all");

  std::istringstream t1(protein);
  FastaTextReader textReader(t1, "protein.fa");
  FastaRecord record;
  EXPECT_FALSE(textReader.Next(record));
  EXPECT_EQ(
      textReader.ErrorText(),
      "record 1 (P1) at line 1 of protein.fa is not DNA: most of its letters are not A, C, G, "
      "T or N and some are no nucleotide code at all");

  std::istringstream s1(protein);
  FastaStream stream(s1, "protein.fa");
  std::string id;
  std::vector<std::uint8_t> codes;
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

}  // namespace
