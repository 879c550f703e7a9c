#include "syscolours.h"

#include <QGuiApplication>
#include <QPalette>

namespace shell {

// Qt fills the application palette from the same system colours on Windows, and from
// the desktop's theme elsewhere.
QColor systemcolour(SystemColour index) {
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
        case SystemColour::windowbackground:
            return palette.color(QPalette::Base);
        case SystemColour::windowtext:
            return palette.color(QPalette::Text);
        case SystemColour::buttonface:
            return palette.color(QPalette::Button);
    }
    return {};
}

}  // namespace shell
