#pragma once

namespace shell {

// Gives every window of the program its icon and ties it to the desktop entry, named by the
// program's id (NEBULAE_APP_ID, from the build), so task bars and window switchers show what
// the application menu shows. Call it once, after the QApplication exists and before the
// first window opens.
void setidentity();

}  // namespace shell
