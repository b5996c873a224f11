/*
 * Lays out a text box, two radio buttons (by _RowID, checked first, or by record number), a label
 * for problems and OK/Cancel buttons. OK emits submitted() with the text and the choice, and never
 * closes the dialog itself; the caller either closes it or calls showProblem(). setBusy() disables
 * OK and shows a note while the _RowID index is built, and ask() clears that state each time the
 * dialog opens.
 */
#include "app/qt/go_to_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace dnt::qt {

GoToDialog::GoToDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("goToDialog"));
  setWindowTitle(QString::fromUtf8("转到"));
  auto* layout = new QVBoxLayout(this);
  text_ = new QLineEdit(this);
  text_->setObjectName(QStringLiteral("goToText"));
  text_->setMinimumWidth(220);
  layout->addWidget(text_);
  auto* kinds = new QHBoxLayout;
  // Both buttons share this dialog as parent, so Qt makes them exclusive; watching byId_ alone
  // sees every switch.
  byId_ = new QRadioButton(QString::fromUtf8("_RowID"), this);
  byId_->setObjectName(QStringLiteral("goToById"));
  byId_->setChecked(true);
  byRecord_ = new QRadioButton(QString::fromUtf8("记录号（文件中的第几条）"), this);
  byRecord_->setObjectName(QStringLiteral("goToByRecord"));
  kinds->addWidget(byId_);
  kinds->addWidget(byRecord_);
  kinds->addStretch();
  layout->addLayout(kinds);
  problem_ = new QLabel(this);
  problem_->setObjectName(QStringLiteral("goToProblem"));
  problem_->setWordWrap(true);
  layout->addWidget(problem_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  ok_->setText(QString::fromUtf8("转到"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("取消"));
  layout->addWidget(buttons);

  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    // Checked again here, so a dialog that is busy emits nothing even if accepted arrives.
    if (ok_->isEnabled()) emit submitted(text_->text(), byId());
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // A new text or choice: the old problem no longer applies.
  connect(text_, &QLineEdit::textEdited, problem_, &QLabel::clear);
  // toggled fires on the way on and on the way off, so a switch in either direction clears the
  // problem.
  connect(byId_, &QRadioButton::toggled, problem_, &QLabel::clear);
}

void GoToDialog::ask() {
  // Clears a busy state left from the last time the dialog was shown, enabling OK again.
  setBusy(false);
  open();
  text_->setFocus();
  // Selected, so typing replaces the last text while Enter repeats it.
  text_->selectAll();
}

bool GoToDialog::byId() const { return byId_->isChecked(); }

void GoToDialog::showProblem(const QString& text) {
  problem_->setText(text);
  text_->selectAll();
  text_->setFocus();
}

void GoToDialog::setBusy(bool busy) {
  ok_->setEnabled(!busy);
  // Leaving busy clears the label, which also erases any problem shown there.
  problem_->setText(busy ? QString::fromUtf8("正在建立 _RowID 的索引……") : QString());
}

}  // namespace dnt::qt
