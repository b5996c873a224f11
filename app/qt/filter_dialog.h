// FilterDialog: the condition of a column's filter, asked from the column
// header's menu: the field's name, the operators its kind offers (等于 大于
// 小于 不等于 for numbers and _RowID, 等于 不等于 包含 for texts) and a value.
// It only asks: submitted() hands the condition over (the value as GBK); a
// value with no GBK form, or no number where a number is compared, is
// refused in the dialog itself. 清除 takes the column's filter away.
#pragma once

#include <QDialog>

#include <cstdint>
#include <vector>

#include "view/filter_set.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace dnt::qt {

class FilterDialog : public QDialog {
  Q_OBJECT
 public:
  explicit FilterDialog(QWidget* parent);

  // Shows it (window-modal, without waiting) for sheet column col, with the
  // condition the column has now, if any.
  void ask(int32_t col, const QString& fieldName, FieldKind kind, const FilterCondition* current);
  int32_t column() const { return col_; }

 signals:
  void submitted(int32_t col, const FilterCondition& condition);
  void cleared(int32_t col);

 private:
  void submit();

  QLabel* field_;
  QComboBox* ops_;
  QLineEdit* value_;
  QLabel* problem_;
  QPushButton* clear_;
  int32_t col_ = 0;
  FieldKind kind_ = FieldKind::None;
  std::vector<FilterOp> offered_;
};

}  // namespace dnt::qt
