/*
 * Moves clipboard text as UTF-8 in both directions. setClipboardUtf8 wraps the copy's bytes in a
 * Utf8Text that the clipboard takes over. ClipboardFetch reads the clipboard's data once, when it
 * is made. Its owner then calls step with a deadline until it returns true, may read progress
 * between calls, and finally calls take to move the UTF-8 out.
 */
#include "app/qt/clipboard_utf8.h"

#include <QApplication>
#include <QClipboard>

#include <algorithm>

namespace dnt::qt {

namespace {
const QString kPlain = QStringLiteral("text/plain");
const QString kUtf8 = QStringLiteral("text/plain;charset=utf-8");
}  // namespace

// The UTF-8 type is listed first, so a reader that takes the first format offered gets the bytes
// with their charset named.
QStringList Utf8Text::formats() const { return {kUtf8, kPlain}; }

bool Utf8Text::hasFormat(const QString& mimeType) const { return mimeType == kUtf8 || mimeType == kPlain; }

QVariant Utf8Text::retrieveData(const QString& mimeType, QMetaType) const {
  // Bytes either way: QMimeData makes a QString of them for text().
  return hasFormat(mimeType) ? QVariant(utf8_) : QVariant();
}

void setClipboardUtf8(const std::string& utf8) {
  QApplication::clipboard()->setMimeData(new Utf8Text(QByteArray(utf8.data(), static_cast<qsizetype>(utf8.size()))));
}

namespace {
// Characters or bytes taken between two looks at the clock.
constexpr qsizetype kPiece = qsizetype(1) << 20;
}  // namespace

ClipboardFetch::ClipboardFetch() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data) return;
  bytes_ = data->data(kUtf8);
  // Characters are read only when the clipboard offers no UTF-8 bytes. The reserve is then the
  // UTF-16 count, which is only a starting size.
  if (bytes_.isEmpty()) text_ = data->text();
  utf8_.reserve(static_cast<size_t>(bytes_.isEmpty() ? text_.size() : bytes_.size()));
}

bool ClipboardFetch::step(Deadline deadline) {
  const qsizetype total = bytes_.isEmpty() ? text_.size() : bytes_.size();
  while (done_ < total) {
    // Each piece is at most kPiece (1,048,576) units. A 2,500,000-byte text goes in as 1,048,576,
    // then 1,048,576, then 402,848.
    qsizetype n = std::min(kPiece, total - done_);
    if (bytes_.isEmpty()) {
      // A pair of surrogates stays together.
      if (done_ + n < total && text_.at(done_ + n - 1).isHighSurrogate()) ++n;
      const QByteArray piece = QStringView(text_).mid(done_, n).toUtf8();
      utf8_.append(piece.constData(), static_cast<size_t>(piece.size()));
    } else {
      utf8_.append(bytes_.constData() + done_, static_cast<size_t>(n));
    }
    done_ += n;
    // The clock is checked only after a piece, so every call moves on by at least one piece, and
    // it is never checked after the last piece.
    if (done_ < total && deadline.passed()) return false;
  }
  return true;
}

WorkDone ClipboardFetch::progress() const {
  return {static_cast<uint64_t>(done_), static_cast<uint64_t>(bytes_.isEmpty() ? text_.size() : bytes_.size())};
}

}  // namespace dnt::qt
