// Whether the table an import leaves could still be loaded: the rule the
// window's record commands follow (growthRefusal), for the records an
// import adds, less those it deletes. The window and the command-line tool
// both ask before applying a plan.
#pragma once

#include <optional>
#include <string>

#include "exchange/import.h"
#include "table/document.h"
#include "tablefile/loaded_table.h"

namespace dnt {

// Why applying plan to doc is refused (UTF-8); nullopt when it adds no
// records or a load would still accept the table.
std::optional<std::string> importGrowthRefusal(const TableDocument& doc, const ImportPlan& plan,
                                               const LoadLimits& limits = {});

}  // namespace dnt
