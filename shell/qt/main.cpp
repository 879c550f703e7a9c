#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "accessible.h"
#include "form1.h"
#include "identity.h"

namespace {

// Qt's messages while the application opens its display, shown only once it has.
QStringList heldback;

// What the environment named as the display, for the one line that says none opened.
QString displaysnamed() {
    QStringList named;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (!qEnvironmentVariableIsEmpty(variable)) {
            named.append(QStringLiteral("%1=%2").arg(variable, qEnvironmentVariable(variable)));
        }
    }
    return named.join(QLatin1Char(' '));
}

// With no display to connect to, Qt ends the program with a fatal message and abort(),
// a core, after warnings of its own. Instead: one line, and status 1.
void holdback(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        heldback.append(qFormatLogMessage(type, context, message));
        return;
    }
    const QString named = displaysnamed();
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fputs(
            "nebulae: no display to open the window on (neither DISPLAY nor "
            "WAYLAND_DISPLAY is set)\n",
            stderr);
    } else {
        std::fprintf(stderr, "nebulae: cannot open the display (%s)\n", qPrintable(named));
    }
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

}  // namespace

int main(int argc, char* argv[]) {
    const QtMessageHandler previous = qInstallMessageHandler(holdback);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    for (const QString& line : std::as_const(heldback)) {
        std::fprintf(stderr, "%s\n", qPrintable(line));
    }

    shell::setidentity();
    shell::installaccessibility();
    shell::Form1 form;
    form.show();
    const int status = QApplication::exec();
    // Qt 6.4's Wayland client can hang for good in its display's teardown (the main thread
    // waits for its event thread, which waits for a read that never comes). Nothing is left
    // to save or to say, so a Wayland program ends here, without the teardown.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
