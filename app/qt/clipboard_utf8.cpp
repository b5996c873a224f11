#include "app/qt/clipboard_utf8.h"

#include <QApplication>
#include <QClipboard>

namespace dnt::qt {

namespace {
const QString kPlain = QStringLiteral("text/plain");
const QString kUtf8 = QStringLiteral("text/plain;charset=utf-8");
}  // namespace

QStringList Utf8Text::formats() const { return {kUtf8, kPlain}; }

bool Utf8Text::hasFormat(const QString& mimeType) const { return mimeType == kUtf8 || mimeType == kPlain; }

QVariant Utf8Text::retrieveData(const QString& mimeType, QMetaType) const {
  // Bytes either way: QMimeData makes a QString of them for text().
  return hasFormat(mimeType) ? QVariant(utf8_) : QVariant();
}

void setClipboardUtf8(const std::string& utf8) {
  QApplication::clipboard()->setMimeData(new Utf8Text(QByteArray(utf8.data(), static_cast<qsizetype>(utf8.size()))));
}

std::string clipboardUtf8() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data) return {};
  QByteArray bytes = data->data(kUtf8);
  if (bytes.isEmpty()) bytes = data->text().toUtf8();
  return bytes.toStdString();
}

}  // namespace dnt::qt
