// TableState: the program-wide state of the current table and workspace.
// Created empty; the loader sets the shape, opening sets the name, the folder
// command and start-up set the folder; the saver reads them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dnt {

class LoadedTable;

struct TableState {
  int16_t fieldCount = 0;            // F
  int32_t rowCount = 0;              // R
  std::vector<uint8_t> columnTypes;  // one code per field, as read
  std::string tableName;             // file-system name, no folder/extension
  std::string tableFolder;           // file-system path; ends with "/" after a search
  // The bytes of the table last loaded; the sheet's original cells show them
  // and the saver copies them back unchanged.
  std::shared_ptr<const LoadedTable> loaded;
};

}  // namespace dnt
