// FASTA read by path through the gzip-aware input. The bytes are read as a
// file as they are, then gzip-compressed by the harness, then compressed and
// cut short: the plain and the compressed file must give exactly the records
// a plain stream gives, and a cut one must report a failed read.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "FastaIO.h"
#include "FastaRecords.h"
#include "FuzzSupport.h"

namespace {

using corvantis::fuzz::FastaRecord;

corvantis::fuzz::ScratchFile* scratch = nullptr;

std::string Gzip(const std::string& text, int level) {
  z_stream stream{};
  // 9 + 16: a gzip header and trailer and the smallest window, which with the
  // least memory level keeps the allocations (slow under ASan) small; inputs
  // are a few KB anyway.
  FUZZ_CHECK(deflateInit2(&stream, level, Z_DEFLATED, 9 + 16, 1, Z_DEFAULT_STRATEGY) == Z_OK,
             "deflateInit2");
  std::string compressed(deflateBound(&stream, text.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(&compressed[0]);
  stream.avail_out = static_cast<uInt>(compressed.size());
  FUZZ_CHECK(deflate(&stream, Z_FINISH) == Z_STREAM_END, "deflate");
  compressed.resize(stream.total_out);
  deflateEnd(&stream);
  return compressed;
}

// Reads the scratch file by path; `text` is what it holds after decompression,
// null when unknown.
std::vector<FastaRecord> ReadFile(const std::string* text, bool& failed) {
  const std::string path = scratch->Path();
  FastaIO reader(&path);
  std::vector<FastaRecord> records = corvantis::fuzz::ReadRecords(reader, text);
  failed = reader.ReadFailed();
  return records;
}

// Data of another compressor, which the input refuses by its first bytes.
bool IsOtherCompression(const std::string& bytes) {
  static const std::string kMagics[] = {"BZh",
                                        std::string("\xFD"
                                                    "7zXZ\0",
                                                    6),
                                        "\x28\xB5\x2F\xFD", "PK\x03\x04"};
  for (const std::string& magic : kMagics) {
    if (bytes.compare(0, magic.size(), magic) == 0) return true;
  }
  return false;
}

bool IsGzipMagic(const std::string& bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
         static_cast<unsigned char>(bytes[1]) == 0x8b;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  corvantis::fuzz::SilenceLibraryMessages();
  scratch = new corvantis::fuzz::ScratchFile();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = corvantis::fuzz::AsString(data, size);
  std::istringstream in(text);
  FastaIO plainReader(in, "fuzz.fa");
  const std::vector<FastaRecord> expected = corvantis::fuzz::ReadRecords(plainReader, &text);
  // A record that is not DNA ends the records as a failure, from any source.
  const bool refused = plainReader.ReadFailed();
  bool failed = false;

  // The bytes as a file. When they begin with the gzip magic they are a
  // (mostly corrupt) compressed file: only the reader's own invariants hold.
  scratch->Write(text);
  if (IsGzipMagic(text)) {
    ReadFile(nullptr, failed);
  } else if (IsOtherCompression(text)) {
    FUZZ_CHECK(ReadFile(&text, failed).empty(), "another compressor's data gave records");
    FUZZ_CHECK(failed, "another compressor's data was read as text");
  } else {
    FUZZ_CHECK(ReadFile(&text, failed) == expected, "a plain file reads unlike the stream");
    FUZZ_CHECK(failed == refused, "a plain file reported a read error");
  }

  // The same text gzip-compressed, at a level the input picks.
  const std::string compressed = Gzip(text, static_cast<int>(size % 10));
  scratch->Write(compressed);
  FUZZ_CHECK(ReadFile(&text, failed) == expected, "a gzip file reads unlike the plain stream");
  FUZZ_CHECK(failed == refused, "a sound gzip file reported a read error");

  // Cut short after the 10-byte header: the loss must not pass for the end.
  const std::size_t cut = 10 + text.size() % (compressed.size() - 10);
  scratch->Write(compressed.substr(0, cut));
  ReadFile(&text, failed);
  FUZZ_CHECK(failed, "a truncated gzip file read as complete");
  return 0;
}
