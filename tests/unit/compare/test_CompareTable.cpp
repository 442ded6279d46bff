/*
 * Checks the tab-separated match table. It holds one row per match, with queries in input order
 * and rows in each query's list order. Target indexes are turned into ids, an empty name is
 * printed as ".", and numbers are printed in a short general form. Named and Match build the
 * inputs field by field.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "CompareTable.h"

namespace {

MotifMatrix Named(const std::string& id, const std::string& name) {
  MotifMatrix m;
  m.id = id;
  m.name = name;
  // A single one-hot row is enough, since the table uses only the ids and names.
  m.rows = {{1, 0, 0, 0}};
  return m;
}

CompareMatch Match(int target, int offset, bool reverse, int overlap, double score, double p,
                   double E, double q) {
  CompareMatch m;
  m.target = target;
  m.offset = offset;
  m.reverse = reverse;
  m.overlap = overlap;
  m.score = score;
  m.p = p;
  m.E = E;
  m.q = q;
  return m;
}

TEST(CompareTable, OneRowPerMatchQueriesInOrderNumbersInTheGForm) {
  const std::vector<MotifMatrix> queries = {Named("q1", "Q_ONE"), Named("q2", ""), Named("q3", "")};
  const std::vector<MotifMatrix> targets = {Named("t1", ""), Named("t2", "T two")};
  // The second query's empty list gives no row. The first query's rows follow the list, t2 before
  // t1, and are not re-sorted by target.
  const std::vector<std::vector<CompareMatch>> matches = {
      {Match(1, -3, true, 11, 9.0, 1.0042e-06, 2.008399e-06, 2.0083999e-06),
       Match(0, 2, false, 5, 3.4971412, 0.36505, 8.0311, 0.620397)},
      {},
      {Match(0, 0, false, 1, 0.5, 1.0, 2.0, 1.0)}};
  std::ostringstream out;
  CompareTable::Write(out, queries, targets, matches);
  // Numbers keep six significant digits: 2.008399e-06 becomes 2.0084e-06, 3.4971412 becomes
  // 3.49714 and 9.0 becomes 9. A reverse match shows "-" as its orientation.
  EXPECT_EQ(out.str(),
            "query\ttarget\toffset\torientation\toverlap\tscore\tp\tE\tq\tquery_name\t"
            "target_name\n"
            "q1\tt2\t-3\t-\t11\t9\t1.0042e-06\t2.0084e-06\t2.0084e-06\tQ_ONE\tT two\n"
            "q1\tt1\t2\t+\t5\t3.49714\t0.36505\t8.0311\t0.620397\tQ_ONE\t.\n"
            "q3\tt1\t0\t+\t1\t0.5\t1\t2\t1\t.\t.\n");
}

TEST(CompareTable, NoMatchesGiveTheHeaderAlone) {
  std::ostringstream out;
  CompareTable::Write(out, {Named("q", "")}, {Named("t", "")}, {{}});
  // HEADER holds no line feed; Write adds it after the header.
  EXPECT_EQ(std::string(CompareTable::HEADER) + "\n", out.str());
}

}  // namespace
