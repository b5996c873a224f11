// ElidedLabel: a one-line label for a text that may not fit, such as a path.
// When the text is wider than the label it is shown cut in the middle with
// "…", so both the start and the end stay readable; the whole text is always
// the label's tooltip. The label never asks for more width than it is given.
#pragma once

#include <QLabel>
#include <QString>

namespace dnt::qt {

class ElidedLabel : public QLabel {
  Q_OBJECT
 public:
  explicit ElidedLabel(QWidget* parent = nullptr);

  void setFullText(const QString& text);
  const QString& fullText() const { return full_; }
  // What the label shows at its present width.
  QString shownText() const { return text(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void elide();

  QString full_;
};

}  // namespace dnt::qt
