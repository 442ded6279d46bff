// Gzip-compressed text made in memory, for tests of the readers that take
// compressed input.
#ifndef CORVANTIS_TESTS_GZIPSUPPORT_H
#define CORVANTIS_TESTS_GZIPSUPPORT_H

#include <zlib.h>

#include <string>

namespace corvantis::test {

inline std::string Gzip(const std::string& text) {
  uLongf size = compressBound(text.size()) + 32;
  std::string out(size, '\0');
  z_stream stream{};
  deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);  // +16: gzip wrapper
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

}  // namespace corvantis::test

#endif
