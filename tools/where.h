// The --where conditions of dnt modify: FIELD OP VALUE, each as the filter
// dialog would take it (the same words for the same kinds of field, a
// number where the field holds numbers), made into the filters of a view of
// the loaded table. The run then covers the records the view shows.
#pragma once

#include <string>
#include <vector>

#include "table/document.h"
#include "view/filter_set.h"

namespace dnt::tool {

struct WhereArgument {
  std::string field, op, value;  // UTF-8, as given
};

// Sets one filter per argument; the empty text when every one fits the
// table, else what is wrong with the first that does not (for a usage
// error). `_RowID` names the id column, any other name the first field of
// that name.
std::string whereFilters(const TableDocument& doc, const std::vector<WhereArgument>& where, FilterSet& filters);

}  // namespace dnt::tool
