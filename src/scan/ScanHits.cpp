#include "ScanHits.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "BenjaminiHochberg.h"

namespace {

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string PercentCode(unsigned char c) {
  char text[4];
  std::snprintf(text, sizeof text, "%%%02X", c);
  return text;
}

}  // namespace

void ScanHits::StartRecord(const std::string& id) {
  _currentId = id;
  _currentKept = false;
}

void ScanHits::Add(std::size_t motif, const std::uint8_t* codes, std::int64_t start, int width,
                   strand_modes strand, double score, double pValue) {
  if (!_currentKept) {
    _records.push_back(_currentId);
    _currentKept = true;
  }
  const std::size_t site = _sites.size();
  for (int p = 0; p < width; ++p) {
    _sites +=
        strand == plus_strand ? "ACGT"[codes[start + p]] : "TGCA"[codes[start + width - 1 - p]];
  }
  _hits.push_back(Hit{_records.size() - 1, motif, start, width, strand, score, pValue, 1.0, site});
}

void ScanHits::SetQValues(const BenjaminiHochberg& qValues, double maxQValue) {
  for (Hit& hit : _hits) hit.qValue = qValues.QValue(hit.pValue);
  _hits.erase(std::remove_if(_hits.begin(), _hits.end(),
                             [&](const Hit& hit) { return hit.qValue > maxQValue; }),
              _hits.end());
}

std::string ScanHits::EscapeSequenceId(const std::string& id) {
  static const char kPlain[] = ".:^*$@!+_?-|";
  std::string escaped;
  for (const char c : id) {
    const unsigned char u = static_cast<unsigned char>(c);
    if ((u < 128 && std::isalnum(u)) || (c != '\0' && std::strchr(kPlain, c))) {
      escaped += c;
    } else {
      escaped += PercentCode(u);
    }
  }
  return escaped;
}

std::string ScanHits::EscapeAttribute(const std::string& value) {
  std::string escaped;
  for (const char c : value) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || c == ';' || c == '=' || c == '&' || c == ',' || c == '%') {
      escaped += PercentCode(u);
    } else {
      escaped += c;
    }
  }
  return escaped;
}

bool ScanHits::WriteGff(std::ostream& out, const std::vector<std::string>& motifNames,
                        const std::vector<std::string>& notes) const {
  out << "##gff-version 3\n";
  for (const std::string& note : notes) out << "# " << note << '\n';
  std::vector<std::string> names;
  for (const std::string& name : motifNames) names.push_back(EscapeAttribute(name));
  std::size_t record = static_cast<std::size_t>(-1);
  std::string id;
  for (const Hit& hit : _hits) {
    if (hit.record != record) {
      record = hit.record;
      id = EscapeSequenceId(_records[record]);
    }
    out << id << "\tCorvantisScan\tTF_binding_site\t" << hit.start + 1 << '\t'
        << hit.start + hit.width << '\t' << Number(hit.score) << '\t'
        << (hit.strand == plus_strand ? '+' : '-') << "\t.\tName=" << names[hit.motif]
        << ";pvalue=" << Number(hit.pValue) << ";qvalue=" << Number(hit.qValue) << ";sequence=";
    out.write(_sites.data() + hit.site, hit.width);
    out << '\n';
  }
  return static_cast<bool>(out);
}

bool ScanHits::WriteTable(std::ostream& out, const std::vector<std::string>& motifNames,
                          const std::vector<std::string>& notes) const {
  for (const std::string& note : notes) out << "# " << note << '\n';
  out << "sequence\tmotif\tstart\tend\tstrand\tscore\tpvalue\tqvalue\tsite\n";
  for (const Hit& hit : _hits) {
    out << _records[hit.record] << '\t' << motifNames[hit.motif] << '\t' << hit.start + 1 << '\t'
        << hit.start + hit.width << '\t' << (hit.strand == plus_strand ? '+' : '-') << '\t'
        << Number(hit.score) << '\t' << Number(hit.pValue) << '\t' << Number(hit.qValue) << '\t';
    out.write(_sites.data() + hit.site, hit.width);
    out << '\n';
  }
  return static_cast<bool>(out);
}
