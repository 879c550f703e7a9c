#include "syscolours.h"

#include <QGuiApplication>
#include <QPalette>

namespace shell {

// Qt fills the application palette from the same system colours on Windows, and from
// the desktop's theme elsewhere.
QColor systemcolour(core::SystemColour index) {
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
        case core::SystemColour::windowbackground:
            return palette.color(QPalette::Base);
        case core::SystemColour::windowtext:
            return palette.color(QPalette::Text);
        case core::SystemColour::buttonface:
            return palette.color(QPalette::Button);
    }
    return {};
}

}  // namespace shell
