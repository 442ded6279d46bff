// Text and file helpers shared by the readers and writers of every format.
#ifndef VELUMTRIX_TEXTFORMAT_H
#define VELUMTRIX_TEXTFORMAT_H

#include <cstddef>
#include <fstream>
#include <string>

namespace corvantis {

namespace VELUMTRIX {

// Opens path for reading; false (and a closed stream) when it cannot be
// opened or is a directory, so that no read loop can spin on it.
bool OpenForReading(std::ifstream& ifs, const std::string& path);

// Creates `folder` and any missing parents, as mkdir -p does. False, with
// the reason in `error` (a part that is not a folder, or the system's
// reason), when it cannot.
bool MakeFolders(const std::string& folder, std::string& error);

// A key line is: a word, optional white space, "=", optional white space, a
// word; only the first word after "=" is taken. Words over the limits are
// truncated to them, never rejected. False for any other line.
bool ParseKeyLine(const std::string& line, std::string& key, std::string& value,
                  std::size_t keyLimit, std::size_t valueLimit);
// A decimal integer with optional sign up to the first non-digit, 0 without a
// digit. False when the value does not fit an int.
bool ParseDecimalInteger(const std::string& text, int& result);
// Reads `count` numbers separated by white space from the start of line, as
// single-precision values widened to double; text after them is ignored. A
// value that is not finite (overflow, inf, nan) is not a number.
bool ReadFloats(const std::string& line, int count, double* out);

// Appends `text` to `out` with every byte that could act on a terminal
// written as \xNN: control bytes other than line feed and tab, DEL, the C1
// controls, and bytes that are not well-formed UTF-8. Printable ASCII and
// UTF-8 letters pass unchanged, so a sound message reads as it always did.
void AppendPrintable(const char* text, std::size_t n, std::string& out);
// The same for a whole string: for messages that quote an untrusted file.
std::string Printable(const std::string& text);

// True when text begins with prefix.
bool StartsWith(const std::string& text, const char* prefix);
// text without its leading and trailing blanks and tabs.
std::string Trimmed(const std::string& text);

// The %g form: six significant digits.
std::string FormatG(double value);
// The shortest %g form, from 6 up to 17 significant digits, that reads back
// as exactly `value`.
std::string FormatExact(double value);

}  // namespace VELUMTRIX

}  // namespace corvantis

// The plain names that code outside the namespace uses.
namespace VELUMTRIX = corvantis::VELUMTRIX;

#endif
