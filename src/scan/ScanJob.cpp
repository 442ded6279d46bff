/*
 * Runs one motif scan end to end: reads the motifs, an optional gene annotation and the background
 * models, scans the FASTA sequences, computes q-values and writes GFF and optional TSV output.
 * Each step returns false after writing its own error line to the message stream, and Run stops at
 * the first false. Standard input is copied to a temporary file because the sequences may be read
 * up to three times: to estimate a background, to scan, and to scan again when not every hit was
 * kept. All output is written in full before any file is put in place.
 */
#include "ScanJob.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "AtomicFile.h"
#include "BackgroundEstimator.h"
#include "BackgroundModel.h"
#include "FastaScanner.h"
#include "FastaStream.h"
#include "GeneAnnotation.h"
#include "InputFile.h"
#include "MotifSearch.h"
#include "PValueTable.h"
#include "ProgressBar.h"
#include "ScanBackgrounds.h"
#include "ScanMotifs.h"
#include "ScanOutput.h"
#include "StdinSpool.h"

namespace corvantis {

namespace {

const double kPseudoCount =
    1.0;  // of a model estimated from the scanned file, as CorvantisBackground

// Caps the letters ForEachRecord reserves ahead for a record, so a very large plain file does not
// reserve its whole size.
const std::uint64_t kReservedLetters = std::uint64_t(1) << 28;

// Plural(1, "gene", "genes") gives "1 gene"; 0 and 2 give "0 genes" and "2 genes".
std::string Plural(long long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Uses the stream's default format, so 0.001 prints as "0.001" and 0.00001 as "1e-05".
std::string Number(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

}  // namespace

ScanJob::ScanJob(const Settings& settings, std::ostream& out, std::ostream& messages)
    : _s(settings), _out(out), _messages(messages) {}

ScanJob::~ScanJob() = default;

// Always returns false, so a caller can write return _Error(...), and a parse lambda can write ok
// || _Error(...) to report and fail in one expression.
bool ScanJob::_Error(const std::string& what) {
  _messages << "--Error-- CorvantisScan: " << what << std::endl;
  return false;
}

// Opens path, lets parse() read it (parse words its own errors) and words
// the failures to open or read "what".
template <class Parse>
bool ScanJob::_ReadWhole(const std::string& path, const std::string& what, Parse parse) {
  InputFile input(path);
  if (!input.IsOpen()) return _Error("cannot open " + what + " " + path + ": " + input.Error());
  if (!parse(input.Stream())) return false;
  // Checked after parse, since parse may succeed on what was read before the stream failed.
  if (input.ReadFailed()) {
    return _Error("cannot read " + what + " " + path + ": " + input.Error());
  }
  return true;
}

bool ScanJob::_ReadGenes(GeneAnnotation& genes) {
  const bool read = _ReadWhole(_s.genesFile, "the annotation", [&](std::istream& in) {
    return genes.Read(in, _s.genesFile) || _Error(genes.Error());
  });
  if (!read) return false;
  _messages << "Read " << Plural(static_cast<long long>(genes.Genes()), "gene", "genes") << " from "
            << _s.genesFile << "." << std::endl;
  return true;
}

// The letters a FASTA file may hold, about: its size when it is a plain
// file that is not gzip-compressed, else 0 (not known).
static std::uint64_t PlainFileBytes(const std::string& path) {
  // Opening at the end makes tellg the file size; when tellg fails it returns -1, which gives 0
  // here just as an empty or gzip file does.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return 0;
  const std::streamoff size = file.tellg();
  file.seekg(0);
  char magic[2] = {0, 0};
  file.read(magic, 2);
  if (size <= 0 || (magic[0] == '\x1f' && magic[1] == '\x8b')) return 0;
  return static_cast<std::uint64_t>(size);
}

// Calls visit(id, codes) for every record; false after any error, reported.
template <class Visit>
static bool ForEachRecord(const std::string& path, const std::string& name, std::ostream& messages,
                          Visit visit) {
  // id and codes are reused from record to record. A visit that returns false stops the reading at
  // once and writes its own message.
  InputFile input(path);
  if (!input.IsOpen()) {
    messages << "--Error-- CorvantisScan: cannot open the FASTA file " << name << ": "
             << input.Error() << std::endl;
    return false;
  }
  FastaStream reader(input.Stream(), name);
  std::string id;
  std::vector<std::uint8_t> codes;
  // Room for the longest record a plain file can hold, so that a long one
  // is not copied as it grows; only the pages written are ever mapped.
  codes.reserve(static_cast<std::size_t>(std::min(PlainFileBytes(path), kReservedLetters)));
  while (reader.NextRecord(id, codes)) {
    if (!visit(id, codes)) return false;
  }
  // NextRecord returns false both at the end and on an error, so these flags tell the two apart.
  if (reader.Failed() || input.ReadFailed()) {
    messages << "--Error-- CorvantisScan: cannot read the FASTA file " << name
             << (input.ReadFailed() ? ": " + input.Error() : std::string()) << std::endl;
    return false;
  }
  return true;
}

// Standard input is kept in a temporary file, so that the sequences can be
// read a second time: to scan them after estimating a model from them, or to
// write hits too many to keep.
bool ScanJob::_SpoolStandardInput(std::string& fastaPath) {
  // Any path other than "-" is used as given and nothing is spooled; a spool is held in _spool for
  // the life of the job, and the later passes read it through its Path().
  fastaPath = _s.fastaFile;
  if (_s.fastaFile != "-") return true;
  _spool = std::make_unique<StdinSpool>(static_cast<long long>(FastaScanner::MAX_PRELUDE));
  InputFile input("-");
  if (!_spool->Spool(input.Stream(), StdinSpool::TemporaryFolder())) return _Error(_spool->Error());
  if (input.ReadFailed()) return _Error("cannot read standard input: " + input.Error());
  fastaPath = _spool->Path();
  return true;
}

bool ScanJob::_LoadBackgrounds(ScanBackgrounds& backgrounds, std::string& fastaPath) {
  // With a list file the models come from disk, and standard input is spooled only after the list
  // has been read.
  if (!_s.listFile.empty()) {
    const bool read = _ReadWhole(_s.listFile, "the background list", [&](std::istream& in) {
      return backgrounds.ReadList(in, _s.listFile) || _Error(backgrounds.Error());
    });
    if (!read) return false;
    _messages << "Read "
              << Plural(static_cast<long long>(backgrounds.Models()), "background model",
                        "background models")
              << " for "
              << Plural(static_cast<long long>(backgrounds.Sequences()), "sequence", "sequences")
              << " from " << _s.listFile << "." << std::endl;
    return _SpoolStandardInput(fastaPath);
  }
  // The model comes from the sequences themselves, which are then read a
  // second time.
  if (!_SpoolStandardInput(fastaPath)) return false;
  // Without a list, a first pass over the sequences estimates one pooled model of the configured
  // order, with the pseudocount above and the chosen strands.
  BackgroundEstimator estimator(_s.order, kPseudoCount, _s.strands);
  long long records = 0;
  const bool read = ForEachRecord(fastaPath, _s.fastaFile, _messages,
                                  [&](const std::string&, const std::vector<std::uint8_t>& codes) {
                                    estimator.AddCodes(codes.data(), codes.size());
                                    ++records;
                                    return true;
                                  });
  if (!read) return false;
  // The estimate is owned here, and a null result ends the job with an error.
  std::unique_ptr<BackgroundModel> model(estimator.CreateModel());
  if (!model) return _Error("cannot estimate a background model from " + _s.fastaFile);
  if (!backgrounds.SetPooled(*model, _s.fastaFile)) return _Error(backgrounds.Error());
  _messages << "Estimated an order-" << _s.order << " background model from "
            << Plural(records, "sequence", "sequences") << " of " << _s.fastaFile << "."
            << std::endl;
  return true;
}

template <class Visit>
bool ScanJob::_ForEachScanned(const std::string& fastaPath, const ScanBackgrounds& backgrounds,
                              Visit visit) {
  // records numbers the records from 1 for the messages. The visit's own result is not used: each
  // record with an identifier and a model is scanned, and a record lacking either stops the whole
  // pass.
  long long records = 0;
  return ForEachRecord(fastaPath, _s.fastaFile, _messages,
                       [&](const std::string& id, const std::vector<std::uint8_t>& codes) {
                         ++records;
                         if (id.empty()) {
                           // A GFF line needs a sequence identifier.
                           return _Error("record " + std::to_string(records) + " of " +
                                         _s.fastaFile + " has an empty identifier");
                         }
                         const ScanBackground* background = backgrounds.For(id);
                         if (!background) {
                           return _Error("sequence '" + id + "' of " + _s.fastaFile +
                                         " has no background model in " + _s.listFile);
                         }
                         visit(id, codes, *background);
                         return true;
                       });
}

bool ScanJob::_Scan(const std::string& fastaPath, const ScanBackgrounds& backgrounds,
                    MotifSearch& search) {
  // The bar's total is the file's byte size, or 0 when that is not known; headers and line breaks
  // make it only an approximate count of letters.
  ProgressBar bar("letters scanned", PlainFileBytes(fastaPath));
  search.SetProgress([&](long long letters) { bar.Update(static_cast<std::uint64_t>(letters)); });
  const bool scanned = _ForEachScanned(
      fastaPath, backgrounds,
      [&](const std::string& id, const std::vector<std::uint8_t>& codes,
          const ScanBackground& background) { search.ScanRecord(id, codes, background); });
  // Cleared before the bar goes out of scope, since the callback holds a reference to it.
  search.SetProgress(nullptr);
  if (!scanned) return false;
  // A FASTA file with no records fails here, before any output is opened.
  if (search.Records() == 0) {
    return _Error("no sequence could be read from the FASTA file " + _s.fastaFile);
  }
  return true;
}

// Writes the hits found again by a second scan; the records must be those
// of the first.
bool ScanJob::_Rescan(const std::string& fastaPath, const ScanBackgrounds& backgrounds,
                      MotifSearch& search, ScanOutput& output) {
  long long records = 0, letters = 0;
  const bool scanned =
      _ForEachScanned(fastaPath, backgrounds,
                      [&](const std::string& id, const std::vector<std::uint8_t>& codes,
                          const ScanBackground& background) {
                        search.WriteRecord(id, codes, background, output, _s.maxQValue);
                        ++records;
                        letters += static_cast<long long>(codes.size());
                      });
  if (!scanned) return false;
  // The q-values were computed from the first pass, so both the record count and the letter count
  // must match it before the written hits can be trusted to belong to those q-values.
  if (records != search.Records() || letters != search.Letters()) {
    return _Error("the FASTA file " + _s.fastaFile + " changed while it was scanned");
  }
  return true;
}

// Writes through one ScanOutput either the kept hits or those of a second scan, then finishes and
// commits. Without a GFF path, GFF goes to the job's output stream and only its state after a
// flush is checked; without a TSV path no TSV is written.
bool ScanJob::_Write(MotifSearch& search, const std::string& fastaPath,
                     const ScanBackgrounds& backgrounds, const std::vector<std::string>& names,
                     const std::vector<std::string>& notes, const GeneAnnotation* genes,
                     long long& written) {
  // Everything is known before the first byte is written: the files are
  // written in full, then put in place together.
  AtomicFile gff(_s.gffFile), tsv(_s.tsvFile);
  if (!_s.gffFile.empty() && !_Open(gff)) return false;
  if (!_s.tsvFile.empty() && !_Open(tsv)) return false;
  std::ostream& gffOut = _s.gffFile.empty() ? _out : gff.Stream();
  ScanOutput output(gffOut, _s.tsvFile.empty() ? nullptr : &tsv.Stream(), names, notes, genes);
  // When not every hit was kept, the FASTA file is scanned a second time and each passing hit is
  // written as it is found.
  if (search.KeptEveryHit()) {
    search.WriteKept(output, _s.maxQValue);
  } else if (!_Rescan(fastaPath, backgrounds, search, output)) {
    return false;
  }
  written = output.Written();
  if (_s.gffFile.empty()) {
    _out.flush();
    if (!_out) return _Error("cannot write the GFF output to standard output");
  } else if (!gff.Finish()) {
    return _Error("cannot write " + gff.Path() + ": " + gff.Error());
  }
  if (!_s.tsvFile.empty() && !tsv.Finish()) {
    return _Error("cannot write " + tsv.Path() + ": " + tsv.Error());
  }
  // Commits happen only after both files finished without error, and an AtomicFile with no path is
  // skipped.
  for (AtomicFile* file : {&gff, &tsv}) {
    if (!file->Path().empty() && !file->Commit()) {
      return _Error("cannot put " + file->Path() + " in place: " + file->Error());
    }
  }
  return true;
}

// Create comes before OpenStream, and each failure gets its own wording.
bool ScanJob::_Open(AtomicFile& file) {
  if (!file.Create()) return _Error("cannot write " + file.Path() + ": " + file.Error());
  if (!file.OpenStream()) {
    return _Error("cannot open " + file.Path() + " for writing: " + file.Error());
  }
  return true;
}

// The order matters: motifs and genes first, then backgrounds, which may spool standard input,
// then the scan, Finish for the q-values, and only then the output.
bool ScanJob::Run() {
  ScanMotifs motifs;
  const bool read = _ReadWhole(_s.motifFile, "the motif file", [&](std::istream& in) {
    return motifs.Read(in, _s.motifFile) || _Error(motifs.Error());
  });
  if (!read) return false;
  if (!motifs.Select(_s.motifID, _s.rank, MotifScanner::MAX_WIDTH)) return _Error(motifs.Error());

  GeneAnnotation genes;
  if (!_s.genesFile.empty() && !_ReadGenes(genes)) return false;

  ScanBackgrounds backgrounds;
  std::string fastaPath;
  if (!_LoadBackgrounds(backgrounds, fastaPath)) return false;
  std::vector<std::string> notes;
  // Above MAX_EXACT_ORDER, PValueTable builds its null from the order-0 letter frequencies, so the
  // user is warned and the output carries the same note.
  if (backgrounds.MaxOrder() > PValueTable::MAX_EXACT_ORDER) {
    const std::string note = "p-values of background models above order " +
                             std::to_string(PValueTable::MAX_EXACT_ORDER) +
                             " are computed under their order-0 frequencies";
    _messages << "--Warning-- CorvantisScan: " << note << "." << std::endl;
    notes.push_back(note);
  }

  std::vector<const PWM*> list;
  for (std::size_t i = 0; i < motifs.Size(); ++i) list.push_back(&motifs.Motif(i));
  // A window can have a q-value at or below Q only if its p-value is.
  const double keep = std::min(_s.maxPValue, _s.maxQValue);
  // With a p cutoff of 0.001 and a q cutoff of 0.05, windows are kept at p <= 0.001; with a p
  // cutoff of 1 and a q cutoff of 0.01, at p <= 0.01.
  MotifSearch search(list, keep, _s.strands, _s.maxKeptHitBytes);
  // A negative upstream distance scans whole sequences; zero or more limits the windows to those
  // near gene starts in the annotation.
  if (_s.upstream >= 0) {
    search.RestrictToUpstream(genes, _s.upstream);
    notes.push_back("windows: those at most " + std::to_string(_s.upstream) +
                    " bases upstream of a gene start in " + _s.genesFile);
  }
  if (!_Scan(fastaPath, backgrounds, search)) return false;
  // Finish must follow the whole scan, since WindowsTested and every q-value depend on all the
  // windows tested.
  search.Finish();
  notes.push_back("q-values: Benjamini-Hochberg over " + std::to_string(search.WindowsTested()) +
                  " windows tested");
  long long hits = 0;
  if (!_Write(search, fastaPath, backgrounds, motifs.Names(), notes,
              _s.genesFile.empty() ? nullptr : &genes, hits))
    return false;

  // The q clause appears only when the q cutoff is below 1.
  _messages << "Scanned " << Plural(search.Records(), "sequence", "sequences") << " ("
            << search.Letters() << " letters) for "
            << Plural(static_cast<long long>(motifs.Size()), "motif", "motifs") << ": "
            << Plural(hits, "hit", "hits") << " at p <= " << Number(_s.maxPValue)
            << (_s.maxQValue < 1.0 ? " and q <= " + Number(_s.maxQValue) : std::string()) << "."
            << std::endl;
  return true;
}

}  // namespace corvantis
