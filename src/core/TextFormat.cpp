// Text and file helpers shared by the readers and writers of the file formats.
#include "TextFormat.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace corvantis {

namespace VELUMTRIX {

bool OpenForReading(std::ifstream& ifs, const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
  ifs.open(path.c_str(), std::ios::in | std::ios::binary);
  return ifs.is_open();
}

bool MakeFolders(const std::string& folder, std::string& error) {
  std::size_t from = 0;
  while (from <= folder.size()) {
    std::size_t slash = folder.find('/', from);
    if (slash == std::string::npos) slash = folder.size();
    const std::string path = folder.substr(0, slash);
    from = slash + 1;
    if (path.empty()) continue;  // the root, or a doubled slash
    struct stat info;
    if (stat(path.c_str(), &info) == 0) {
      if (S_ISDIR(info.st_mode)) continue;
      error = path + " is not a folder";
      return false;
    }
    if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
      error = std::strerror(errno);
      return false;
    }
  }
  return true;
}

namespace {

bool IsWhite(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

bool ParseKeyLine(const std::string& line, std::string& key, std::string& value,
                  std::size_t keyLimit, std::size_t valueLimit) {
  std::size_t p = 0;
  const std::size_t n = line.size();
  while (p < n && IsWhite(line[p])) ++p;
  std::size_t start = p;
  while (p < n && !IsWhite(line[p])) ++p;
  if (p == start) return false;
  key.assign(line, start, std::min(p - start, keyLimit));
  while (p < n && IsWhite(line[p])) ++p;
  if (p >= n || line[p] != '=') return false;
  ++p;
  while (p < n && IsWhite(line[p])) ++p;
  start = p;
  while (p < n && !IsWhite(line[p])) ++p;
  if (p == start) return false;
  value.assign(line, start, std::min(p - start, valueLimit));
  return true;
}

bool ParseDecimalInteger(const std::string& text, int& result) {
  std::size_t p = 0;
  bool negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = (text[p++] == '-');
  long long value = 0;
  for (; p < text.size() && text[p] >= '0' && text[p] <= '9'; ++p) {
    value = value * 10 + (text[p] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) return false;
  }
  if (negative) value = -value;
  if (value > INT_MAX || value < INT_MIN) return false;
  result = static_cast<int>(value);
  return true;
}

bool ReadFloats(const std::string& line, int count, double* out) {
  const char* p = line.c_str();
  for (int k = 0; k < count; ++k) {
    char* end = nullptr;
    const float value = std::strtof(p, &end);
    if (end == p || !std::isfinite(value)) return false;
    out[k] = value;
    p = end;
  }
  return true;
}

namespace {

// Length of the well-formed UTF-8 sequence at text[0] (2 to 4 bytes), or 0.
// C1 controls (U+0080 to U+009F) count as not well-formed: some terminals
// obey them.
std::size_t Utf8Length(const unsigned char* text, std::size_t n) {
  const unsigned char lead = text[0];
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    if (lead == 0xC2) low = 0xA0;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (n < length || text[1] < low || text[1] > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (text[k] < 0x80 || text[k] > 0xBF) return 0;
  }
  return length;
}

}  // namespace

void AppendPrintable(const char* text, std::size_t n, std::string& out) {
  static const char kHex[] = "0123456789abcdef";
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = bytes[i];
    if ((c >= 0x20 && c < 0x7F) || c == '\n' || c == '\t') {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    const std::size_t length = c >= 0x80 ? Utf8Length(bytes + i, n - i) : 0;
    if (length > 0) {
      out.append(text + i, length);
      i += length;
      continue;
    }
    out.append("\\x");
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 0xF]);
    ++i;
  }
}

std::string Printable(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  AppendPrintable(text.data(), text.size(), out);
  return out;
}

bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::string FormatG(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

std::string FormatExact(double value) {
  char buffer[40];
  for (int digits = 6; digits <= 17; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    if (std::strtod(buffer, nullptr) == value) break;
  }
  return buffer;
}

}  // namespace VELUMTRIX

}  // namespace corvantis
