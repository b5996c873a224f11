#include "app/import_growth.h"

#include "app/record_commands.h"

namespace dnt {

std::optional<std::string> importGrowthRefusal(const TableDocument& doc, const ImportPlan& plan,
                                               const LoadLimits& limits) {
  if (plan.added() == 0 || !doc.loaded()) return std::nullopt;
  // The new records' bytes: a blank record's, and their texts. The bytes
  // the deleted records free are not counted: the file is not smaller than
  // this says.
  uint64_t bytes = recordBytes(doc, 0) * static_cast<uint64_t>(plan.added());
  plan.edit.cells.forEachCell([&](int32_t col, RecordKey key, const std::optional<std::string_view>& text) {
    if (key.value >= doc.nextKey().value && doc.columnKind(col) == FieldKind::Text && text) bytes += text->size();
  });
  return growthRefusal(doc, plan.added() - plan.deleted(), bytes, limits);
}

}  // namespace dnt
