// What the command lines of the Corvantis tools share: exit statuses, the
// outcome of reading the options, and the version banner. Their numbers are
// read by NumberText.
#ifndef CORVANTIS_TOOLCOMMANDLINE_H
#define CORVANTIS_TOOLCOMMANDLINE_H

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace corvantis::tool {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 255;
// Returned by Conclude when the program goes on to its run.
constexpr int kGoOn = -1;

// What reading the options asks for next.
enum class Action { kRun, kUsage, kVersion, kBadOption, kFail };

// "<what> should be an integer from <low> to <high>, not '<text>'": the
// tools' words for an integer option refused by NumberText::ParseInteger.
std::string IntegerRangeProblem(const std::string& what, long low, long high,
                                const std::string& text);

// getopt's refusal of the option just read, in the tools' words: "the option
// -x needs a value" for ':' and "unknown option -x" for anything else.
std::string OptionProblem(int option, char* argv[]);

// "unexpected argument '<word>'": the first word left after the options.
std::string ArgumentProblem(char* argv[]);

// The words of the command line for getopt, which takes one value per
// option, where each of `options` takes every following word up to the
// next option (a word that begins with '-'): each of those words gets its
// own copy of the option. "--x=a b" reads as "--x a b".
std::vector<std::string> SpreadOptionValues(int argc, char* argv[],
                                            const std::vector<std::string>& options);

// The words shell-quoted, so that a page shows a command line one can paste.
std::string ShellLine(int argc, char* argv[]);

// "Velumtrix -- <program> (stand-alone build)" and the version, on standard output.
void PrintVersion(const std::string& program);

// Flushes standard output: kExitSuccess when everything written to it got
// there, else kExitFailure after "--Error-- <program>: cannot write to
// standard output: <reason>" (a full disk, a closed pipe).
int StandardOutputStatus(const std::string& program);

// Ends a command line the tools' way: misuse (no argument at all, or a bad
// option, which getopt has named already) prints a "--Error-- <program>: ..."
// line and the usage text on standard error with status 255; -h prints the
// usage on standard output and -v the version, with status 0 (255 when
// standard output cannot take them, see StandardOutputStatus); a refused
// option value gives status 255 (its message is out already). kGoOn for kRun.
int Conclude(int argc, Action action, const std::string& program, void (*usage)(std::ostream& out));

// Runs a program's body as its main function does: standard error escapes
// the bytes it quotes from untrusted files (PrintableErrorStream), and a
// library throw that escapes the body (memory exhausted by an input too
// large for the machine) ends it with "--Error-- <program>: ..." and status
// 255 instead of an abort.
int RunAtEdge(const std::string& program, const std::function<int()>& body);

}  // namespace corvantis::tool

#endif
