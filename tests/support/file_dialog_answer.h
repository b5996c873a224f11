// Answers the next Qt file dialog of a window test once it shows, as a user
// does: notes what it offers, picks a file type, types a name, ticks the
// check boxes named and accepts (or cancels, with an empty name).
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

namespace dnt::testing {

struct DialogSeen {
  QString caption, folder, filter, file;  // as it opened: the type chosen and the name suggested
  QStringList filters;                    // the types, in order
  // The check boxes once the type is picked, before ticking: "name=text [x]"
  // or "[ ]", and " off" when disabled.
  QStringList boxes;
};

inline void answerFileDialog(QWidget* owner, DialogSeen& seen, const QString& filter, const QString& file,
                             const QStringList& tick = {}) {
  auto* timer = new QTimer(owner);
  QObject::connect(timer, &QTimer::timeout, [&seen, timer, filter, file, tick] {
    QFileDialog* d = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = qobject_cast<QFileDialog*>(w); f && f->isVisible()) d = f;
    if (!d) return;
    timer->stop();
    timer->deleteLater();
    seen = {d->windowTitle(), d->directory().absolutePath(), d->selectedNameFilter(),
            d->selectedFiles().isEmpty() ? QString() : QFileInfo(d->selectedFiles().front()).fileName(),
            d->nameFilters(), {}};
    d->selectNameFilter(filter);
    for (QCheckBox* box : d->findChildren<QCheckBox*>()) {
      seen.boxes << box->objectName() + "=" + box->text() + (box->isChecked() ? " [x]" : " [ ]") +
                        (box->isEnabled() ? "" : " off");
      if (tick.contains(box->objectName())) box->setChecked(true);
    }
    if (file.isEmpty()) {
      QMetaObject::invokeMethod(d, "reject");
      return;
    }
    // Typed, as a user does (selectFile leaves a focused name box alone).
    // The user's typing replaces the file the list selected (a suggested
    // name that exists, once the folder has loaded); typed without the
    // focus, the name would join it instead, and the dialog would answer
    // with the selected file.
    d->findChild<QAbstractItemView*>(QStringLiteral("listView"))->clearSelection();
    d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(file);
    QMetaObject::invokeMethod(d, "accept");
  });
  timer->start(10);
}

}  // namespace dnt::testing
