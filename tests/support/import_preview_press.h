// Presses a button of the import preview the window shows ("apply" or
// "cancel"), as a user clicks it; false when no preview is open.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <QWidget>

namespace dnt::testing {

inline bool pressPreview(QWidget& window, const char* button) {
  auto* preview = window.findChild<QDialog*>(QStringLiteral("importPreview"));
  if (!preview || !preview->isVisible()) return false;
  auto* b = preview->findChild<QPushButton*>(QString::fromUtf8(button));
  if (!b) return false;
  b->click();
  QCoreApplication::processEvents();
  return true;
}

}  // namespace dnt::testing
