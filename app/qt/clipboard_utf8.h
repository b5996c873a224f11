// The clipboard's text as UTF-8 bytes, both ways, without turning a large
// copy into UTF-16 in one go. Utf8Text is what a copy puts on the clipboard:
// the UTF-8 the copy made, handed out as bytes to whoever asks for bytes (a
// paste here, or the system for another program) and made into a QString
// only for a reader that wants one. clipboardUtf8() takes the clipboard's
// text as bytes when its data offers them and converts it otherwise.
#pragma once

#include <QByteArray>
#include <QMimeData>

#include <string>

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
// The clipboard's text; empty when it holds none.
std::string clipboardUtf8();

}  // namespace dnt::qt
