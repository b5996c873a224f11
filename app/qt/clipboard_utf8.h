// The clipboard's text as UTF-8 bytes, both ways, without turning a large
// copy into UTF-16 in one go. Utf8Text is what a copy puts on the clipboard:
// the UTF-8 the copy made, handed out as bytes to whoever asks for bytes (a
// paste here, or the system for another program) and made into a QString
// only for a reader that wants one. ClipboardFetch takes the clipboard's
// text as bytes when its data offers them and converts it otherwise, in
// slices: tens of MB take hundreds of milliseconds to convert or copy.
#pragma once

#include <QByteArray>
#include <QMimeData>

#include <QString>

#include <string>

#include "table/deadline.h"

namespace dnt::qt {

class Utf8Text : public QMimeData {
  Q_OBJECT
 public:
  explicit Utf8Text(QByteArray utf8) : utf8_(std::move(utf8)) {}

  QStringList formats() const override;
  bool hasFormat(const QString& mimeType) const override;

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  QByteArray utf8_;
};

// Puts a copy's text on the clipboard.
void setClipboardUtf8(const std::string& utf8);
// The clipboard's text as it is when made (its data is shared, not
// copied), taken as UTF-8 a piece at a time by step.
class ClipboardFetch {
 public:
  ClipboardFetch();
  // No text on the clipboard.
  bool empty() const { return bytes_.isEmpty() && text_.isEmpty(); }
  // True once the whole text is in.
  bool step(Deadline deadline);
  WorkDone progress() const;
  std::string take() { return std::move(utf8_); }

 private:
  QByteArray bytes_;  // the text as bytes, when the clipboard offers them
  QString text_;      // otherwise as characters
  qsizetype done_ = 0;
  std::string utf8_;
};

}  // namespace dnt::qt
