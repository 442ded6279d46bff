#include "PrintableErrorStream.h"

#include <iostream>

#include "TextFormat.h"

namespace corvantis {

PrintableErrorStream::PrintableErrorStream() : _target(std::cerr.rdbuf()) { std::cerr.rdbuf(this); }

// Also at exit(): std::cerr is flushed after static objects are gone, so it
// must not point here any more.
PrintableErrorStream::~PrintableErrorStream() {
  if (std::cerr.rdbuf() == this) std::cerr.rdbuf(_target);
}

PrintableErrorStream::int_type PrintableErrorStream::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char byte = traits_type::to_char_type(c);
  return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

std::streamsize PrintableErrorStream::xsputn(const char* text, std::streamsize n) {
  if (n <= 0) return 0;
  _escaped.clear();
  VELUMTRIX::AppendPrintable(text, static_cast<std::size_t>(n), _escaped);
  const std::streamsize size = static_cast<std::streamsize>(_escaped.size());
  return _target->sputn(_escaped.data(), size) == size ? n : 0;
}

int PrintableErrorStream::sync() { return _target->pubsync(); }

}  // namespace corvantis
