#include "identity.h"

#include <QApplication>
#include <QIcon>

namespace shell {

void setidentity() {
    QGuiApplication::setDesktopFileName(QStringLiteral(NEBULAE_APP_ID));
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/nebulae-48.png"));
    icon.addFile(QStringLiteral(":/icons/nebulae-256.png"));
    QApplication::setWindowIcon(icon);
}

}  // namespace shell
