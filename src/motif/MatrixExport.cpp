#include "MatrixExport.h"

#include <cctype>
#include <cstdio>

#include "TextFormat.h"

namespace corvantis {

namespace {

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string TwoDigits(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", i);
  return text;
}

// The consensus or, when there is none, the most probable letter per row.
std::string ConsensusOf(const MotifMatrix& m) {
  if (static_cast<int>(m.consensus.size()) == m.Width()) return m.consensus;
  std::string cons;
  for (const std::array<double, 4>& row : m.rows) {
    int best = 0;
    for (int j = 1; j < 4; ++j) {
      if (row[j] > row[best]) best = j;
    }
    cons += "ACGT"[best];
  }
  return cons;
}

}  // namespace

bool MatrixExport::FormatByName(const std::string& name, Format& format) {
  if (name == "meme") {
    format = Format::kMeme;
  } else if (name == "jaspar") {
    format = Format::kJaspar;
  } else if (name == "transfac") {
    format = Format::kTransfac;
  } else {
    return false;
  }
  return true;
}

std::string MatrixExport::OneWord(const std::string& id) {
  std::string word = id;
  for (char& c : word) {
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) c = '_';
  }
  return word.empty() ? "_" : word;
}

bool MatrixExport::Write(std::ostream& out, Format format, const std::vector<MotifMatrix>& motifs,
                         const std::array<double, 4>& background,
                         const std::vector<double>& evalues) {
  switch (format) {
    case Format::kMeme:
      WriteMeme(out, motifs, background, evalues);
      break;
    case Format::kJaspar:
      WriteJaspar(out, motifs);
      break;
    case Format::kTransfac:
      WriteTransfac(out, motifs);
      break;
  }
  out.flush();
  return static_cast<bool>(out);
}

void MatrixExport::WriteMeme(std::ostream& out, const std::vector<MotifMatrix>& motifs,
                             const std::array<double, 4>& background,
                             const std::vector<double>& evalues) {
  out << "MEME version 4\n\n"
      << "ALPHABET= ACGT\n\n"
      << "strands: + -\n\n"
      << "Background letter frequencies\n"
      << "A " << Fixed(background[0], 6) << " C " << Fixed(background[1], 6) << " G "
      << Fixed(background[2], 6) << " T " << Fixed(background[3], 6) << "\n\n";
  for (std::size_t k = 0; k < motifs.size(); ++k) {
    const MotifMatrix& m = motifs[k];
    out << "MOTIF " << OneWord(m.id) << ' ' << ConsensusOf(m) << "\n\n"
        << "letter-probability matrix: alength= 4 w= " << m.Width() << " nsites= " << m.sites;
    // Readers such as Biopython need the field; 1 claims nothing.
    out << " E= " << VELUMTRIX::FormatG(k < evalues.size() ? evalues[k] : 1.0) << '\n';
    for (const std::array<double, 4>& row : m.rows) {
      out << ' ' << Fixed(row[0], 6) << "  " << Fixed(row[1], 6) << "  " << Fixed(row[2], 6) << "  "
          << Fixed(row[3], 6) << '\n';
    }
    out << '\n';
  }
}

void MatrixExport::WriteJaspar(std::ostream& out, const std::vector<MotifMatrix>& motifs) {
  for (const MotifMatrix& m : motifs) {
    const std::vector<std::array<int, 4>> counts = m.Counts();
    out << '>' << OneWord(m.id) << ' ' << ConsensusOf(m) << '\n';
    for (int j = 0; j < 4; ++j) {
      out << "ACGT"[j] << "  [";
      for (const std::array<int, 4>& row : counts) out << ' ' << row[j];
      out << " ]\n";
    }
  }
}

void MatrixExport::WriteTransfac(std::ostream& out, const std::vector<MotifMatrix>& motifs) {
  for (const MotifMatrix& m : motifs) {
    const std::vector<std::array<int, 4>> counts = m.Counts();
    const std::string cons = ConsensusOf(m);
    out << "AC  " << OneWord(m.id) << '\n'
        << "XX\n"
        << "ID  " << OneWord(m.id) << '\n'
        << "XX\n"
        << "DE  " << cons << '\n'
        << "P0      A      C      G      T\n";
    for (std::size_t i = 0; i < counts.size(); ++i) {
      out << TwoDigits(static_cast<int>(i) + 1);
      for (int c : counts[i]) {
        const std::string cell = std::to_string(c);
        out << std::string(cell.size() < 7 ? 7 - cell.size() : 1, ' ') << cell;
      }
      out << "      " << static_cast<char>(std::toupper(static_cast<unsigned char>(cons[i])))
          << '\n';
    }
    out << "XX\n//\n";
  }
}

}  // namespace corvantis
