#pragma once

#include <QString>

namespace shell {

// The id that names the program's desktop entry, icon and AppStream metainfo.
inline const QString appid = QStringLiteral("io.github.nebulae.Nebulae");

// Gives every window of the program its icon and ties it to the desktop entry, so task
// bars and window switchers show what the application menu shows. Call it once, after
// the QApplication exists and before the first window opens.
void setidentity();

}  // namespace shell
