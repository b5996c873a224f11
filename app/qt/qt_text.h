// Conversions at the Qt edge: GBK texts and file-system names to QString and
// back, and sheet colours (0x00BBGGRR) to QColor.
#pragma once

#include <QColor>
#include <QDir>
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

// Messages, questions and notes (UTF-8 from the logic up to here).
inline QString fromUtf8(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Names and paths as the platform layer takes them: UTF-8 on every system
// (not the ANSI code page on Windows), with the system's own separators, so a
// path Qt gives as "C:/x/y.dnt" is shown and stored as "C:\x\y.dnt".
inline QString fromFs(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
inline std::string toFs(const QString& s) { return QDir::toNativeSeparators(s).toUtf8().toStdString(); }

inline QColor colourFromBgr(uint32_t c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

}  // namespace dnt::qt
