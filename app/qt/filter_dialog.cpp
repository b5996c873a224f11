/*
 * Asks for one column's filter condition. ask fills the dialog for a column and opens it without
 * blocking; the result comes back through signals. submit emits submitted with the column and
 * condition, and the clear button emits cleared with the column. Each signal is emitted after
 * accept. The operator box is filled in the same order as offered_, so the current index picks the
 * operator. Values are held as GBK.
 */
#include "app/qt/filter_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/qt/qt_text.h"
#include "app/view_words.h"
#include "sheet/value_check.h"

namespace dnt::qt {

FilterDialog::FilterDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("filterDialog"));
  setWindowTitle(QString::fromUtf8("按条件筛选"));
  auto* layout = new QGridLayout(this);
  field_ = new QLabel(this);
  field_->setObjectName(QStringLiteral("filterField"));
  layout->addWidget(field_, 0, 0, 1, 2);
  ops_ = new QComboBox(this);
  ops_->setObjectName(QStringLiteral("filterOp"));
  layout->addWidget(ops_, 1, 0);
  value_ = new QLineEdit(this);
  value_->setObjectName(QStringLiteral("filterValue"));
  value_->setMinimumWidth(180);
  layout->addWidget(value_, 1, 1);
  problem_ = new QLabel(this);
  problem_->setObjectName(QStringLiteral("filterProblem"));
  problem_->setWordWrap(true);
  layout->addWidget(problem_, 2, 0, 1, 2);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("筛选"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("取消"));
  clear_ = buttons->addButton(QString::fromUtf8("清除此列的筛选"), QDialogButtonBox::ResetRole);
  clear_->setObjectName(QStringLiteral("filterClear"));
  layout->addWidget(buttons, 3, 0, 1, 2);

  connect(buttons, &QDialogButtonBox::accepted, this, &FilterDialog::submit);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // accept runs before cleared is emitted, so the dialog is already closed when the receiver acts.
  connect(clear_, &QPushButton::clicked, this, [this] {
    accept();
    emit cleared(col_);
  });
  // A message about the value disappears as soon as the user types.
  connect(value_, &QLineEdit::textEdited, problem_, &QLabel::clear);
}

void FilterDialog::ask(int32_t col, const QString& fieldName, FieldKind kind, const FilterCondition* current) {
  col_ = col;
  kind_ = kind;
  // The operators depend on the column's kind and are refilled on every ask, since each column may
  // differ.
  offered_ = filterOpsFor(kind);
  field_->setText(QString::fromUtf8("只显示“%1”满足下面条件的行：").arg(fieldName));
  ops_->clear();
  for (FilterOp op : offered_) ops_->addItem(fromGbk(filterOpText(op)));
  ops_->setCurrentIndex(0);
  value_->clear();
  if (current) {
    // If the current operator is not among those offered, the first one stays selected.
    for (size_t i = 0; i < offered_.size(); ++i)
      if (offered_[i] == current->op) ops_->setCurrentIndex(static_cast<int>(i));
    value_->setText(fromGbk(current->value));
  }
  // Clearing is offered only when the column already has a condition.
  clear_->setEnabled(current != nullptr);
  problem_->clear();
  open();
  value_->setFocus();
  value_->selectAll();
}

void FilterDialog::submit() {
  const int i = ops_->currentIndex();
  // An empty operator box leaves the dialog open and does nothing.
  if (i < 0 || static_cast<size_t>(i) >= offered_.size()) return;
  FilterCondition condition;
  condition.op = offered_[static_cast<size_t>(i)];
  const QByteArray utf8 = value_->text().toUtf8();
  // A value that has no GBK form is refused in the dialog, which stays open with the reason.
  if (!utf8ToGbk(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), condition.value)) {
    problem_->setText(QString::fromUtf8("值中有 GBK 编码无法表示的字符，表格中不会有这样的内容。"));
    return;
  }
  // For number kinds, a value such as "12.5" or "abc" fails the whole-number check and keeps the
  // dialog open.
  if (isNumberKind(kind_) && !isWholeNumber(condition.value)) {
    problem_->setText(QString::fromUtf8("这一列按数值比较，请输入一个数字。"));
    return;
  }
  accept();
  emit submitted(col_, condition);
}

}  // namespace dnt::qt
