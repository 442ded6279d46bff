// Standard error as the tools write it: every byte goes through
// VELUMTRIX::AppendPrintable on its way out, so that a message quoting an
// untrusted file (a header of /dev/urandom, the first line of a binary
// model) cannot send control codes to the user's terminal. Messages of sound
// input are printable and pass unchanged.
//
// Writes nothing itself between calls: each write is escaped and handed on
// at once, so the order of standard error and standard output is kept.
#ifndef VELUMTRIX_PRINTABLEERRORSTREAM_H
#define VELUMTRIX_PRINTABLEERRORSTREAM_H

#include <streambuf>
#include <string>

namespace corvantis {

class PrintableErrorStream : public std::streambuf {
 public:
  // Puts itself between std::cerr and the buffer it had, until destroyed.
  PrintableErrorStream();
  ~PrintableErrorStream() override;

  PrintableErrorStream(const PrintableErrorStream&) = delete;
  PrintableErrorStream& operator=(const PrintableErrorStream&) = delete;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize n) override;
  int sync() override;

 private:
  std::streambuf* _target;
  std::string _escaped;  // kept between writes: no allocation per message
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::PrintableErrorStream;

#endif
