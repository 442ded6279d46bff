// The plain scanner CorvantisScan's speed is judged against: one table of
// log-odds, ln m(j, letter) - ln snf(letter), and for every window of each
// strand a loop of W look-ups in it, against a score threshold; hits written
// as GFF lines. No context, no p-value, no count of windows: the least a
// scanner can do. Letters other than A, C, G, T score so low that no window
// holding one passes. It reads a MEME motif file (one motif), the #snf line
// of a background model file and a plain FASTA file. Only for timing.
//
// Build: g++ -O2 -std=c++17 -o plain_scan bench/plain_scan.cpp
// Usage: plain_scan MOTIF.meme MODEL.bg SEQS.fa MIN_SCORE > hits.gff
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
  if (argc != 5) {
    std::cerr << "usage: plain_scan MOTIF.meme MODEL.bg SEQS.fa MIN_SCORE\n";
    return 1;
  }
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
  double logSnf[4] = {std::log(0.25), std::log(0.25), std::log(0.25), std::log(0.25)};
  {
    std::ifstream in(argv[2]);
    std::string line;
    while (std::getline(in, line)) {
      if (line != "#snf" || !std::getline(in, line)) continue;
      std::istringstream fields(line);
      double v[4];
      if (fields >> v[0] >> v[1] >> v[2] >> v[3])
        for (int a = 0; a < 4; ++a) logSnf[a] = std::log(v[a]);
      break;
    }
  }
  // Rows of 5 by letter code (A, C, G, T, other), one table per strand.
  const double other = -1e9;
  std::vector<double> plus(W * 5), minus(W * 5);
  for (int j = 0; j < W; ++j) {
    for (int a = 0; a < 4; ++a) {
      plus[j * 5 + a] = logMotif[j * 4 + a] - logSnf[a];
      minus[j * 5 + a] = logMotif[(W - 1 - j) * 4 + (3 - a)] - logSnf[a];
    }
    plus[j * 5 + 4] = minus[j * 5 + 4] = other;
  }
  unsigned char code[256];
  for (int c = 0; c < 256; ++c) code[c] = 4;
  code['A'] = code['a'] = 0;
  code['C'] = code['c'] = 1;
  code['G'] = code['g'] = 2;
  code['T'] = code['t'] = 3;

  const double minScore = std::atof(argv[4]);
  std::ifstream in(argv[3]);
  std::string line, id, seq;
  std::vector<unsigned char> x;
  long long hits = 0;
  auto scan = [&]() {
    const int L = static_cast<int>(seq.size());
    x.resize(L);
    for (int i = 0; i < L; ++i) x[i] = code[static_cast<unsigned char>(seq[i])];
    for (int start = 0; start + W <= L; ++start) {
      const unsigned char* s = &x[start];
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
