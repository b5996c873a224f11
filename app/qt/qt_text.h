// Conversions at the Qt edge: GBK texts and file-system names to QString and
// back, and sheet colours (0x00BBGGRR) to QColor.
#pragma once

#include <QColor>
#include <QFile>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gbk.h"

namespace dnt::qt {

inline QString fromGbk(std::string_view gbk) {
  const std::string utf8 = gbkToUtf8(gbk);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Names and paths as the file system gives them (bytes, normally UTF-8).
inline QString fromFs(std::string_view bytes) {
  return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}
inline std::string toFs(const QString& s) { return QFile::encodeName(s).toStdString(); }

inline QColor colourFromBgr(uint32_t c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

}  // namespace dnt::qt
