// The name a saved table gets: the table's name, "_temp_" and the time of
// the save, so a save never overwrites the file that was opened and every
// save makes a new version.
#pragma once

#include <string>
#include <string_view>

#include "platform/system.h"

namespace dnt {

// The time text of a save (GBK): "2016年4月2日13时5分9秒", "…13时5分",
// "…13时", or the date alone at midnight.
std::string saveTimeText(const LocalTime& t);

// "<fsDir>/<fsTableName>_temp_<time text>.dnt" ("\" on Windows). A file-system
// name, so the time text is in UTF-8 here. A table name too long for the file
// system's limit on a name is cut at a character boundary; "_temp_<time>.dnt"
// stays.
std::string savedFilePath(std::string_view fsDir, std::string_view fsTableName, const LocalTime& t);

}  // namespace dnt
