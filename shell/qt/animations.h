#pragma once

namespace shell {

// Whether the desktop has asked for no animations: GNOME's enable-animations, where its
// schema is installed. Read anew at every call, so a change counts at once.
bool desktopanimationsoff();

}  // namespace shell
