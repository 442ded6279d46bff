// The naive scanner CorvantisScan is measured against: every window of both
// strands scored position by position, ln m(j, letter) - ln P(letter | the k
// letters before it on its strand), against a score threshold; hits written
// as GFF lines. It reads a MEME motif file (one motif), a background model
// file and a plain FASTA file, and skips windows holding letters other than
// A, C, G, T. Only for timing: no error handling beyond the essentials.
//
// With --plain, the least a scanner can do instead: one table of log-odds
// against the model's single-nucleotide frequencies, and for every window
// of each strand a loop of W look-ups in it (no context, no p-value, no
// count of windows); letters other than A, C, G, T score too low to pass.
//
// Build: g++ -O2 -std=c++17 -o naive_scan bench/naive_scan.cpp
// Usage: naive_scan [--plain] MOTIF.meme MODEL.bg SEQS.fa MIN_SCORE > hits.gff
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

int Code(char c) {
  switch (c) {
    case 'A':
    case 'a':
      return 0;
    case 'C':
    case 'c':
      return 1;
    case 'G':
    case 'g':
      return 2;
    case 'T':
    case 't':
      return 3;
    default:
      return -1;
  }
}

}  // namespace

// Every window of both strands scored by W look-ups in one table per
// strand, rows of 5 by letter code (A, C, G, T, other).
long long PlainScan(const std::vector<double>& logMotif, const std::vector<double>& logSnf,
                    const std::string& seq, const std::string& id, double minScore) {
  const int W = static_cast<int>(logMotif.size() / 4);
  const int L = static_cast<int>(seq.size());
  std::vector<double> plus(W * 5), minus(W * 5);
  for (int j = 0; j < W; ++j) {
    for (int a = 0; a < 4; ++a) {
      plus[j * 5 + a] = logMotif[j * 4 + a] - logSnf[a];
      minus[j * 5 + a] = logMotif[(W - 1 - j) * 4 + (3 - a)] - logSnf[a];
    }
    plus[j * 5 + 4] = minus[j * 5 + 4] = -1e9;
  }
  unsigned char code[256];
  for (int c = 0; c < 256; ++c) code[c] = 4;
  code['A'] = code['a'] = 0;
  code['C'] = code['c'] = 1;
  code['G'] = code['g'] = 2;
  code['T'] = code['t'] = 3;
  std::vector<unsigned char> codes(L);
  for (int i = 0; i < L; ++i) codes[i] = code[static_cast<unsigned char>(seq[i])];
  long long hits = 0;
  for (int start = 0; start + W <= L; ++start) {
    const unsigned char* s = &codes[start];
    double plusScore = 0.0, minusScore = 0.0;
    for (int j = 0; j < W; ++j) plusScore += plus[j * 5 + s[j]];
    for (int j = 0; j < W; ++j) minusScore += minus[j * 5 + s[j]];
    if (plusScore >= minScore) {
      std::printf("%s\tplain\tsite\t%d\t%d\t%g\t+\t.\t.\n", id.c_str(), start + 1, start + W,
                  plusScore);
      ++hits;
    }
    if (minusScore >= minScore) {
      std::printf("%s\tplain\tsite\t%d\t%d\t%g\t-\t.\t.\n", id.c_str(), start + 1, start + W,
                  minusScore);
      ++hits;
    }
  }
  return hits;
}

int main(int argc, char* argv[]) {
  const bool plain = argc > 1 && std::string(argv[1]) == "--plain";
  if (plain) {
    --argc;
    ++argv;
  }
  if (argc != 5) {
    std::cerr << "usage: naive_scan [--plain] MOTIF.meme MODEL.bg SEQS.fa MIN_SCORE\n";
    return 1;
  }
  // Motif: the rows after "letter-probability matrix".
  std::vector<double> logMotif;
  {
    std::ifstream in(argv[1]);
    std::string line;
    bool rows = false;
    while (std::getline(in, line)) {
      if (line.compare(0, 26, "letter-probability matrix:") == 0) {
        rows = true;
        continue;
      }
      std::istringstream fields(line);
      double v[4];
      if (rows && (fields >> v[0] >> v[1] >> v[2] >> v[3])) {
        for (double x : v) logMotif.push_back(std::log(x + 0.0001));
      } else if (rows && !logMotif.empty()) {
        break;
      }
    }
  }
  const int W = static_cast<int>(logMotif.size() / 4);
  // Model: the order, the snf and the transition rows.
  int k = 0;
  std::vector<double> logSnf(4), logTrans;
  {
    std::ifstream in(argv[2]);
    std::string line, section;
    while (std::getline(in, line)) {
      if (line.compare(0, 8, "#Order =") == 0) k = std::atoi(line.c_str() + 8);
      if (line[0] == '#') {
        section = line;
        continue;
      }
      std::istringstream fields(line);
      double v[4];
      if (!(fields >> v[0] >> v[1] >> v[2] >> v[3])) continue;
      if (section == "#snf") {
        for (int a = 0; a < 4; ++a) logSnf[a] = std::log(v[a]);
      } else if (section == "#transition matrix") {
        for (double x : v) logTrans.push_back(std::log(x));
      }
    }
  }
  const double minScore = std::atof(argv[4]);
  std::ifstream in(argv[3]);
  std::string line, id, seq;
  long long hits = 0;
  auto scan = [&]() {
    if (plain) {
      hits += PlainScan(logMotif, logSnf, seq, id, minScore);
      return;
    }
    const int L = static_cast<int>(seq.size());
    std::vector<int> x(L), rc(L);
    for (int i = 0; i < L; ++i) x[i] = Code(seq[i]);
    for (int i = 0; i < L; ++i) rc[i] = x[L - 1 - i] < 0 ? -1 : 3 - x[L - 1 - i];
    for (int strand = 0; strand < 2; ++strand) {
      const std::vector<int>& s = strand == 0 ? x : rc;
      for (int start = 0; start + W <= L; ++start) {
        double score = 0.0;
        bool ok = true;
        for (int j = 0; j < W && ok; ++j) {
          const int p = start + j;
          const int a = s[p];
          if (a < 0) {
            ok = false;
            break;
          }
          int context = 0;
          bool full = p >= k;
          for (int c = p - k; full && c < p; ++c) {
            full = s[c] >= 0;
            context = context * 4 + s[c];
          }
          score += logMotif[j * 4 + a] - (full ? logTrans[context * 4 + a] : logSnf[a]);
        }
        if (!ok || score < minScore) continue;
        const int first = strand == 0 ? start + 1 : L - start - W + 1;
        std::printf("%s\tnaive\tsite\t%d\t%d\t%g\t%c\t.\t.\n", id.c_str(), first, first + W - 1,
                    score, strand == 0 ? '+' : '-');
        ++hits;
      }
    }
  };
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '>') {
      if (!id.empty()) scan();
      id = line.substr(1, line.find_first_of(" \t") - 1);
      seq.clear();
    } else {
      seq += line;
    }
  }
  if (!id.empty()) scan();
  std::cerr << hits << " hits\n";
  return 0;
}
