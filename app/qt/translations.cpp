#include "app/qt/translations.h"

#include <QCoreApplication>
#include <QTranslator>

namespace dnt::qt {

bool installQtChinese(QCoreApplication& app) {
  static QTranslator* translator = nullptr;
  if (translator) return true;
  auto* t = new QTranslator(&app);
  if (!t->load(QStringLiteral(":/translations/qtbase_zh_CN.qm"))) {
    delete t;
    return false;
  }
  app.installTranslator(t);
  translator = t;
  return true;
}

}  // namespace dnt::qt
