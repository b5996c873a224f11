#include "app/qt/translations.h"

#include <QCoreApplication>
#include <QLocale>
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
  // Texts Qt takes from the default locale rather than from translations
  // (the file dialogs' file types) follow the same language.
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  return true;
}

}  // namespace dnt::qt
