// Qt's own Simplified Chinese texts for its standard dialogs (the buttons
// 是 / 否 / 确定 / 取消 of message boxes, the folder chooser), built into the
// program, so they speak Chinese like the rest of the window whatever the
// system's locale and whether or not Qt's translations are installed. The
// default locale becomes zh_CN with them (numbers read and written by the
// window do not go through QLocale).
#pragma once

class QCoreApplication;

namespace dnt::qt {

// Installs them on the application; once is enough, a second call does
// nothing. False when they could not be read (they are built in, so only a
// broken build gets there).
bool installQtChinese(QCoreApplication& app);

}  // namespace dnt::qt
