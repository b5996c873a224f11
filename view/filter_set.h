// FilterSet: the conditions a view's records must meet, at most one per
// column; a record is shown when it meets every one (AND).
//
// Number columns (_RowID and the integer and real fields) compare the number
// reading of the cell's text with the number reading of the value, as the
// batch modification's conditions do (difference against the tolerance
// 0.0000001). Text fields compare bytes: 等于 / 不等于 the whole text, 包含 a
// part that starts and ends on GBK character boundaries; letter case counts.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/value_check.h"
#include "table/table_cells.h"
#include "view/text_matcher.h"

namespace dnt {

inline constexpr std::string_view kContains = "\xB0\xFC\xBA\xAC";  // 包含

enum class FilterOp { Equal, Greater, Less, NotEqual, Contains };

// 等于, 大于, 小于, 不等于 and 包含, byte for byte; nullopt for anything else.
std::optional<FilterOp> filterOpOf(std::string_view gbk);
// The operators a column of this kind offers, in menu order.
std::vector<FilterOp> filterOpsFor(FieldKind kind);
bool isNumberKind(FieldKind kind);

struct FilterCondition {
  FilterOp op = FilterOp::Equal;
  std::string value;  // GBK, as typed or as the cell showed it
};

class FilterSet {
 public:
  // Replaces column col's condition. False (and nothing changes) when the
  // operator does not suit the column's kind (大于 on a text, 包含 on a
  // number) or col is no body column.
  bool set(int32_t col, FieldKind kind, FilterCondition condition);
  void clear(int32_t col) { conditions_.erase(col); }
  void clearAll() { conditions_.clear(); }
  bool empty() const { return conditions_.empty(); }
  size_t size() const { return conditions_.size(); }
  const FilterCondition* condition(int32_t col) const;
  // The filtered columns, ascending.
  std::vector<int32_t> columns() const;

  // The conditions made ready to test records.
  class Test {
   public:
    bool accepts(const TableCells& cells, int32_t record, std::string& scratch) const;

   private:
    friend class FilterSet;
    struct Part {
      int32_t col;
      bool number;
      FilterOp op;
      double value;        // number columns
      TextMatcher matcher;  // text columns
    };
    std::vector<Part> parts_;
  };
  Test test() const;

 private:
  struct Entry {
    FieldKind kind;
    FilterCondition condition;
  };
  std::map<int32_t, Entry> conditions_;
};

}  // namespace dnt
