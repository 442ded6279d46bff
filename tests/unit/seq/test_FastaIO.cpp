/*
 * Tests FastaIO reading files record by record, against fixed expectations and against
 * ReferenceParse, a separate model of the format written here. ReadAll drives a reader the way a
 * caller would, calling HasNext and then NextSequence until the end. It keeps each record's
 * identifier, description and decoded plus strand, and anything written to standard error. Further
 * tests cover empty, DOS, gzip, huge, unopenable and unreadable input, binary junk, and what
 * DescribeContent says of a file without records.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "FastaIO.h"
#include "GzipSupport.h"
#include "SequenceObject.h"
#include "TestSupport.h"

namespace {

struct Record {
  std::string id;
  std::string description;
  std::string text;  // the plus strand decoded: A, C, G, T, N for any other code

  // Compares every field, so EXPECT_EQ on vectors of records checks all three; operator<< prints a
  // record when the check fails.
  bool operator==(const Record& other) const {
    return id == other.id && description == other.description && text == other.text;
  }
};

std::ostream& operator<<(std::ostream& os, const Record& r) {
  return os << "{" << r.id << " | " << r.description << " | " << r.text << "}";
}

// Codes 0 to 3 become A, C, G and T, and any other code, such as the -1 of an unusable letter,
// becomes N.
std::string Decode(const SequenceObject& seq) {
  std::string text;
  for (int i = 0; i < seq.Length(); ++i) {
    const int code = seq.GetNucleotideAt(plus_strand, i);
    text.push_back(code >= 0 && code <= 3 ? "ACGT"[code] : 'N');
  }
  return text;
}

struct ReadResult {
  bool hasNextAtStart = false;
  std::vector<Record> records;
  std::string err;
};

// Reads every record the way the sampler run does, with a safety bound so a
// faulty reader fails the test instead of hanging it.
ReadResult ReadAll(const std::string& path) {
  // Standard error is captured across the reader's whole life, construction and destruction
  // included, so any message it writes lands in err.
  ReadResult result;
  testing::internal::CaptureStderr();
  {
    FastaIO reader(&path);
    result.hasNextAtStart = reader.HasNext();
    // The guard caps the loop at 100000 records.
    for (int guard = 0; reader.HasNext() && guard < 100000; ++guard) {
      std::unique_ptr<SequenceObject> pSeq(reader.NextSequence());
      if (!pSeq) {
        // Only a refused record (not DNA, RNA) ends the records this way.
        if (!reader.ReadFailed()) ADD_FAILURE() << "HasNext was true but NextSequence gave null";
        break;
      }
      result.records.push_back({*pSeq->GetID(), *pSeq->GetDescription(), Decode(*pSeq)});
    }
    // After the end, another NextSequence must still give null and HasNext must stay false.
    EXPECT_EQ(nullptr, std::unique_ptr<SequenceObject>(reader.NextSequence()));
    EXPECT_FALSE(reader.HasNext());
  }
  result.err = testing::internal::GetCapturedStderr();
  return result;
}

std::string Clean(const std::string& line) {
  std::string kept;
  for (char c : line) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f') kept.push_back(c);
  }
  return kept;
}

// The identifier is the header up to its first blank or tab, without the leading '>' and without
// CR, FF or LF: the header seqC with two blanks before third gives seqC, and >a followed by CR
// gives a.
std::string ReferenceId(const std::string& header) {
  const size_t blank = header.find_first_of(" \t");
  std::string id = blank == std::string::npos ? header
                   : blank == 0               ? std::string()
                                              : header.substr(1, blank - 1);
  while (!id.empty() && (id[0] == '>' || id[0] == ' ' || id[0] == '\t')) id.erase(0, 1);
  std::string kept;
  for (char c : id) {
    if (c != '\r' && c != '\f' && c != '\n') kept.push_back(c);
  }
  return kept;
}

// The description is the whole header, '>' included, with CR, FF and LF removed, so >a desc
// followed by CR gives >a desc.
std::string ReferenceDescription(const std::string& header) {
  std::string kept;
  for (char c : header) {
    if (c != '\r' && c != '\f' && c != '\n') kept.push_back(c);
  }
  return kept;
}

// An independent model of the format: split the content at line feeds; a
// header opens a record only when a line feed follows it; the record holds
// the cleaned lines up to the next header.
// The "not DNA" rule, written out: fewer than half the letters are A, C, G,
// T, U or N (either case), and some letter is no IUPAC code at all. A record
// holding U is RNA and refused as well.
bool ReferenceRefused(const std::string& letters) {
  const std::string nucleotides = "ACGTUNacgtun";
  const std::string iupac = nucleotides + "RYKMSWBDHVrykmswbdhv";
  size_t plain = 0, foreign = 0;
  for (char c : letters) {
    plain += nucleotides.find(c) != std::string::npos;
    foreign += iupac.find(c) == std::string::npos;
  }
  return (foreign > 0 && 2 * plain < letters.size()) ||
         letters.find_first_of("Uu") != std::string::npos;
}

// Content that ends in a line feed leaves an empty last piece, so a final header followed by a
// line feed still opens a record.
std::vector<Record> ReferenceParse(const std::string& content) {
  std::vector<std::string> pieces(1);
  for (char c : content) {
    if (c == '\n') {
      pieces.emplace_back();
    } else {
      pieces.back().push_back(c);
    }
  }
  std::vector<Record> records;
  std::string letters;  // of the open record, as written
  bool open = false;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const std::string& piece = pieces[i];
    const bool lastPiece = i + 1 == pieces.size();
    // Only a '>' in the first column starts a header; a line that starts with a blank before '>'
    // is a sequence line.
    if (!piece.empty() && piece[0] == '>') {
      // A refused record ends the records and is not returned.
      if (open && ReferenceRefused(letters)) {
        records.pop_back();
        return records;
      }
      open = !lastPiece;
      letters.clear();
      if (open) records.push_back({ReferenceId(piece), ReferenceDescription(piece), ""});
    } else if (open) {
      for (char c : Clean(piece)) {
        letters.push_back(c);
        // Lowercase a, c, g and t are upper-cased and anything else, N included, decodes as N,
        // while letters keeps the raw character for the refusal rule.
        const char up = c == 'a' ? 'A' : c == 'c' ? 'C' : c == 'g' ? 'G' : c == 't' ? 'T' : c;
        records.back().text.push_back(up == 'A' || up == 'C' || up == 'G' || up == 'T' ? up : 'N');
      }
    }
  }
  if (open && ReferenceRefused(letters)) records.pop_back();
  return records;
}

struct FormatCase {
  const char* name;
  std::string content;
  std::vector<Record> expected;
};

TEST(FastaIO, ReadsRecordsByTheFormatRules) {
  const FormatCase cases[] = {
      {"three_records_in_file_order",
       ">a\nACGT\n>b desc\nGG\nTT\n>c\nA\n",
       {{"a", ">a", "ACGT"}, {"b", ">b desc", "GGTT"}, {"c", ">c", "A"}}},
      {"last_sequence_line_without_line_feed",
       ">a\nAC\n>b\nGT",
       {{"a", ">a", "AC"}, {"b", ">b", "GT"}}},
      {"last_header_with_line_feed_gives_empty_record",
       ">a\nAC\n>b\n",
       {{"a", ">a", "AC"}, {"b", ">b", ""}}},
      {"last_header_without_line_feed_gives_no_record", ">a\nAC\n>b", {{"a", ">a", "AC"}}},
      {"file_ends_inside_a_header", ">a\nACGT\n>b des", {{"a", ">a", "ACGT"}}},
      {"only_header_with_line_feed", ">a\n", {{"a", ">a", ""}}},
      {"two_headers_in_a_row", ">a\n>b\nAC\n", {{"a", ">a", ""}, {"b", ">b", "AC"}}},
      {"no_header_line", "ACGT\nTTT\n", {}},
      {"blank_lines_anywhere",
       "\n\n>a\n\nAC\n\nGT\n\n>b\n\nT\n\n",
       {{"a", ">a", "ACGT"}, {"b", ">b", "T"}}},
      {"text_before_first_header_is_skipped", "junk line\n  more\n>a\nAC\n", {{"a", ">a", "AC"}}},
      {"white_space_inside_sequence_lines",
       ">a\nACGT ACGT\n\tAC\fG T\r\n",
       {{"a", ">a", "ACGTACGTACGT"}}},
      {"blank_before_arrow_is_a_sequence_line", ">a\nAC\n >x\n", {{"a", ">a", "ACNN"}}},
      {"other_characters_are_kept_as_unusable", ">a\nacgtNnR-*\n", {{"a", ">a", "ACGTNNNNN"}}},
      {"rna_record_ends_the_records", ">a\nACGT\n>b\nACGU\n>c\nAC\n", {{"a", ">a", "ACGT"}}},
      {"dos_line_ends",
       ">a desc\r\nAC\r\nGT\r\n\r\n>b\r\nTT\r\n",
       {{"a", ">a desc", "ACGT"}, {"b", ">b", "TT"}}},
      {"dos_last_header", ">a\r\nAC\r\n>b\r\n", {{"a", ">a", "AC"}, {"b", ">b", ""}}},
  };
  corvantis::test::TempDir dir;
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadResult result = ReadAll(dir.Write(std::string(c.name) + ".fa", c.content));
    EXPECT_EQ(c.expected, result.records);
    // HasNext before the first read must be true exactly when some record is expected.
    EXPECT_EQ(!c.expected.empty(), result.hasNextAtStart);
    // No input here writes to standard error, the RNA refusal included.
    EXPECT_EQ("", result.err);
    // Each case is checked against both the hand-written expectation and the reference model, so
    // the two cannot drift apart unnoticed.
    EXPECT_EQ(ReferenceParse(c.content), result.records);
  }
}

TEST(FastaIO, OnlyHeaderWithoutLineFeedGivesNothingFromTheStart) {
  corvantis::test::TempDir dir;
  const std::string path = dir.Write("lone_header.fa", ">a");
  FastaIO reader(&path);
  // A lone header without a line feed is no record, so HasNext is false even before any read.
  EXPECT_FALSE(reader.HasNext());
  EXPECT_EQ(nullptr, std::unique_ptr<SequenceObject>(reader.NextSequence()));
}

TEST(FastaIO, EmptyFileGivesNoRecord) {
  corvantis::test::TempDir dir;
  const ReadResult result = ReadAll(dir.Write("empty.fa", ""));
  EXPECT_FALSE(result.hasNextAtStart);
  EXPECT_TRUE(result.records.empty());
  EXPECT_EQ("", result.err);
}

TEST(FastaIO, DosLineEndsReadLikeUnixLineEnds) {
  const std::string unix =
      corvantis::test::ReadFile(CORVANTIS_TEST_DATA_DIR "/fasta/three_records.fa");
  ASSERT_FALSE(unix.empty());
  std::string dos;
  for (char c : unix) {
    // A carriage return goes before every line feed.
    if (c == '\n') dos.push_back('\r');
    dos.push_back(c);
  }
  corvantis::test::TempDir dir;
  const ReadResult fromUnix = ReadAll(CORVANTIS_TEST_DATA_DIR "/fasta/three_records.fa");
  const ReadResult fromDos = ReadAll(dir.Write("three_records_dos.fa", dos));
  const std::vector<Record> expected = {
      {"seqA", ">seqA first record", "ACGTACGTACGTACGT"},
      {"seqB", ">seqB", "TTGACANNAC"},
      {"seqC", ">seqC  third\tone", "GGGCCC"},
  };
  EXPECT_EQ(expected, fromUnix.records);
  EXPECT_EQ(expected, fromDos.records);
}

TEST(FastaIO, MinusStrandOfReadRecordIsReverseComplement) {
  const std::string path = CORVANTIS_TEST_DATA_DIR "/fasta/three_records.fa";
  FastaIO reader(&path);
  std::unique_ptr<SequenceObject> pFirst(reader.NextSequence());
  std::unique_ptr<SequenceObject> pSecond(reader.NextSequence());
  // Only the second record is checked; the first is read to get past it.
  ASSERT_NE(nullptr, pSecond);
  // ttgacaNNac reversed and complemented: gtNNtgtcaa.
  const Sequence expected = {2, 3, -1, -1, 3, 2, 3, 1, 0, 0};
  EXPECT_EQ(expected, pSecond->GetStrand(minus_strand));
}

TEST(FastaIO, BinaryJunkFollowsTheSameRules) {
  corvantis::test::TempDir dir;
  // Twenty fixed seeds give the same junk on every run.
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> pick(0, 9);
    std::string content;
    for (int i = 0; i < 4000; ++i) {
      const int which = pick(gen);
      // Enough line feeds and arrows that records form among the junk, and
      // enough nucleotides that the records still count as DNA.
      content.push_back(which == 0   ? '\n'
                        : which == 1 ? '>'
                        : which < 8  ? "ACGT"[byte(gen) % 4]
                                     : static_cast<char>(byte(gen)));
    }
    SCOPED_TRACE(seed);
    const ReadResult result = ReadAll(dir.Write("junk.bin", content));
    EXPECT_EQ(ReferenceParse(content), result.records);
    EXPECT_EQ("", result.err);
  }
}

TEST(FastaIO, SingleHugeLine) {
  corvantis::test::TempDir dir;
  const size_t size = 50u * 1024u * 1024u;
  std::string line(size, 'A');
  // Every fourth letter from position 0 is c and the last is G, so the checks below expect 1 at
  // position 0, 0 at position 1, 2 at the end, and 1, the complement of the final G, first on the
  // minus strand.
  for (size_t i = 0; i < size; i += 4) line[i] = 'c';
  line[size - 1] = 'G';

  // As the only line, without a header, it is text before any record.
  const ReadResult noHeader = ReadAll(dir.Write("huge_line.fa", line));
  EXPECT_FALSE(noHeader.hasNextAtStart);
  EXPECT_TRUE(noHeader.records.empty());

  {
    const std::string path = dir.Write("huge_record.fa", ">big\n" + line);
    // The string is freed before reading, so the 50 MiB text and the record read from it are not
    // held at the same time.
    line.clear();
    line.shrink_to_fit();
    FastaIO reader(&path);
    ASSERT_TRUE(reader.HasNext());
    std::unique_ptr<SequenceObject> pSeq(reader.NextSequence());
    ASSERT_NE(nullptr, pSeq);
    EXPECT_FALSE(reader.HasNext());
    EXPECT_EQ("big", *pSeq->GetID());
    ASSERT_EQ(static_cast<int>(size), pSeq->Length());
    EXPECT_EQ(1, pSeq->GetNucleotideAt(plus_strand, 0));
    EXPECT_EQ(0, pSeq->GetNucleotideAt(plus_strand, 1));
    EXPECT_EQ(2, pSeq->GetNucleotideAt(plus_strand, static_cast<int>(size) - 1));
    EXPECT_EQ(1, pSeq->GetNucleotideAt(minus_strand, 0));
  }
}

TEST(FastaIO, UnopenableFileIsReported) {
  corvantis::test::TempDir dir;
  const std::string missing = dir.File("no_such_file.fa");
  // A missing path and a directory both fail to open, and the message names the path.
  const std::string paths[] = {missing, dir.path()};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const ReadResult result = ReadAll(path);
    EXPECT_FALSE(result.hasNextAtStart);
    EXPECT_TRUE(result.records.empty());
    EXPECT_EQ("--Error-- FastaIO::FastaIO() unable to open file: " + path + " for reading!\n",
              result.err);
  }
}

TEST(FastaIO, NullFileNameIsReportedAsUnopenable) {
  testing::internal::CaptureStderr();
  // A null name is reported with an empty path, and the reader gives nothing.
  FastaIO reader(nullptr);
  EXPECT_EQ("--Error-- FastaIO::FastaIO() unable to open file:  for reading!\n",
            testing::internal::GetCapturedStderr());
  EXPECT_FALSE(reader.HasNext());
  EXPECT_EQ(nullptr, std::unique_ptr<SequenceObject>(reader.NextSequence()));
}

// A file that opens but whose first read fails (reading address 0 of the
// process memory) must end the reader, not loop on the failed stream.
TEST(FastaIO, ReadErrorEndsTheReader) {
  const std::string path = "/proc/self/mem";
  if (!corvantis::test::FileExists(path)) GTEST_SKIP() << "no " << path;
  const ReadResult result = ReadAll(path);
  EXPECT_FALSE(result.hasNextAtStart);
  EXPECT_TRUE(result.records.empty());
  EXPECT_EQ("", result.err);
}

TEST(FastaIO, GzipRecordsAndHeaderLines) {
  corvantis::test::TempDir dir;
  const std::string path =
      dir.Write("seqs.fa.gz", corvantis::test::Gzip("\n>a one\nACGT\nAC\n>b\nTTTT\n"));
  FastaIO reader(&path);
  std::unique_ptr<SequenceObject> first(reader.NextSequence());
  // HeaderLine gives the line of the header of the record just returned.
  EXPECT_EQ(2, reader.HeaderLine());
  std::unique_ptr<SequenceObject> second(reader.NextSequence());
  EXPECT_EQ(5, reader.HeaderLine());
  ASSERT_NE(nullptr, second);
  EXPECT_EQ("a", *first->GetID());
  EXPECT_EQ(6, first->Length());
  EXPECT_EQ("b", *second->GetID());
  EXPECT_FALSE(reader.HasNext());
  EXPECT_FALSE(reader.ReadFailed());
}

TEST(FastaIO, SaysWhatAFileWithoutRecordsHolds) {
  const struct {
    std::string content;
    std::string description;
  } cases[] = {
      {"BZh91AY&SY\x01\x02",
       "it holds bzip2-compressed data, which is not read; decompress it or "
       "compress it with gzip"},
      {std::string("\xFD"
                   "7zXZ\0\0",
                   8),
       "it holds xz-compressed data, which is not read; "
       "decompress it or compress it with gzip"},
      {std::string("\x01\x02\x03\n", 4), "it holds binary data, not FASTA text"},
      {"\n\nACGT\n>late\nAC\n", ""},  // a record after text is a record
      {"\n  \nseq1 ACGT\n", "its first non-empty line does not start with '>'"},
  };
  // For content that has a record only the count is checked; otherwise no record may be read and
  // DescribeContent must say what the content holds.
  for (const auto& c : cases) {
    std::istringstream in(c.content);
    FastaIO reader(in, "x.fa");
    int records = 0;
    // records counts the NextSequence calls made while HasNext holds, null results included.
    while (reader.HasNext()) {
      std::unique_ptr<SequenceObject> sequence(reader.NextSequence());
      ++records;
    }
    if (c.description.empty()) {
      EXPECT_EQ(1, records);
    } else {
      EXPECT_EQ(0, records);
      EXPECT_EQ(c.description, reader.DescribeContent());
    }
  }
}

}  // namespace
