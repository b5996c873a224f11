// A table for the view tests (the one fixture), plus running view jobs to
// their end, at once or in the smallest slices there are, and the records a
// map shows.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "table/deadline.h"
#include "tests/support/table_fixture.h"
#include "view/filter_set.h"
#include "view/row_map.h"
#include "view/row_map_job.h"
#include "view/sort_order.h"

namespace dnt::testing {

// Runs a job (anything with step(Deadline)) to its end; tiny: in slices
// whose deadline has always passed, so every resume point is exercised.
template <typename Job> int runJob(Job& job, bool tiny = false) {
  int steps = 1;
  while (!job.step(tiny ? Deadline::after(std::chrono::milliseconds(0)) : Deadline::never())) ++steps;
  return steps;
}

struct ViewTable : TableFixture {
  using TableFixture::TableFixture;
  int32_t records() const { return doc.rowCount() - 1; }

  std::shared_ptr<const RowMap> view(const FilterSet& filters = {}, SortOrder order = {}, bool tiny = false) {
    RowMapJob job(doc, filters, order);
    runJob(job, tiny);
    return std::make_shared<const RowMap>(job.takeMap());
  }
  // The records a map shows, in view order.
  static std::vector<int32_t> shown(const RowMap& m) {
    std::vector<int32_t> out;
    for (int32_t v = 1; v <= m.rowCount(); ++v) out.push_back(m.record(v));
    return out;
  }
};

}  // namespace dnt::testing
