#include "accessible.h"

#include <QAccessibleWidget>
#include <QMetaObject>

#include "canvas.h"
#include "form1.h"
#include "shell/core/accessibletext.h"

namespace shell {

namespace {

// The drawing area as a picture with one action, Qt's press, which screen readers and
// switch access look for first. The core takes it as a click on the map: the action
// returns at once and the run follows from the event loop, after any input that came
// before it.
class MapAccessible : public QAccessibleWidget {
  public:
    explicit MapAccessible(Canvas* map) : QAccessibleWidget(map, QAccessible::Graphic) {}

    QStringList actionNames() const override { return {pressAction()}; }

    QString localizedActionName(const QString& action) const override {
        if (action != pressAction()) return {};
        return QString::fromUtf16(core::accessibletext::paintaction);
    }

    QString localizedActionDescription(const QString& action) const override {
        if (action != pressAction()) return {};
        return QString::fromUtf16(core::accessibletext::paintdescription);
    }

    void doAction(const QString& action) override {
        if (action != pressAction()) return;
        emit static_cast<Canvas*>(widget())->clicked();  // its run waits for the event loop
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// Qt asks for each class in an object's ancestry, most derived first.
QAccessibleInterface* accessiblefor(const QString& classname, QObject* object) {
    if (classname == QLatin1String(Canvas::staticMetaObject.className())) {
        return new MapAccessible(static_cast<Canvas*>(object));
    }
    if (classname == QLatin1String(Form1::staticMetaObject.className())) {
        return new QAccessibleWidget(static_cast<Form1*>(object), QAccessible::Window);
    }
    return nullptr;
}

}  // namespace

void installaccessibility() {
    QAccessible::installFactory(accessiblefor);
}

}  // namespace shell
