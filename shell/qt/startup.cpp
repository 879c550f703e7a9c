#include "startup.h"

#include <QtGui/qguiapplication_platform.h>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

#include "accessible.h"
#include "identity.h"
#include "shell/core/layout.h"

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define NEBULAE_XCB 1
#endif

namespace shell {

namespace {

// Qt's messages while the application opens its display, shown only once it has.
QStringList heldback;

// What the environment names, for the one line that says why the window cannot open.
QString named(std::initializer_list<const char*> variables) {
    QStringList set;
    for (const char* variable : variables) {
        if (!qEnvironmentVariableIsEmpty(variable)) {
            set.append(QStringLiteral("%1=%2").arg(variable, qEnvironmentVariable(variable)));
        }
    }
    return set.join(QLatin1Char(' '));
}

[[noreturn]] void refuse(const QString& line) {
    std::fprintf(stderr, "nebulae: %s\n", qPrintable(line));
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

// With no display to connect to, Qt ends the program with a fatal message and abort(),
// a core, after warnings of its own. Instead: one line, and status 1.
void holdback(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        heldback.append(qFormatLogMessage(type, context, message));
        return;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        refuse(QStringLiteral(
            "no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)"));
    }
    refuse(QStringLiteral("cannot open the display (%1)")
               .arg(named({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})));
}

// A scale of zero, below zero or not a number (QT_SCALE_FACTOR=0, say) gives a window of
// no size, or of a size no display has; one too large asks for more memory than there is.
// Below 1, Qt 6.4 draws a child widget's picture off its place (at 0.5 the map lands four
// pixels right of and below where it belongs, its last rows and columns cut off): refused
// too, rather than a picture that is plainly wrong.
void refuseundrawablescale() {
    for (const QScreen* screen : QGuiApplication::screens()) {
        const double ratio = screen->devicePixelRatio();
        if (core::drawable({core::standarddpi, ratio}) && ratio >= 1) continue;
        const QString cause = named({"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"});
        refuse(QStringLiteral("cannot draw the window at a scale of %1%2")
                   .arg(ratio)
                   .arg(cause.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(cause)));
    }
}

// Qt's xcb ends the program with a warning of its own and exit(1) when the X connection
// breaks (the server died, or dropped the program): the line is the program's own instead.
// Whatever Qt says then, the connection itself tells whether it has broken.
QtMessageHandler qtshandler = nullptr;

bool displaylost() {
#ifdef NEBULAE_XCB
    if (qGuiApp == nullptr) return false;  // a message from the application's teardown
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr && x11->connection() != nullptr &&
           xcb_connection_has_error(x11->connection()) != 0;
#else
    return false;
#endif
}

void reportlostdisplay(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg && displaylost())
        refuse(QStringLiteral("lost the display (%1)").arg(named({"DISPLAY"})));
    qtshandler(type, context, message);
}

#ifdef NEBULAE_XCB
// The screen's root visual, or null.
const xcb_visualtype_t* rootvisual(const xcb_screen_t& screen) {
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem;
         xcb_depth_next(&depths)) {
        for (auto type = xcb_depth_visuals_iterator(depths.data); type.rem;
             xcb_visualtype_next(&type)) {
            if (type.data->visual_id == screen.root_visual) return type.data;
        }
    }
    return nullptr;
}

// The root visual's depth and class, as X names them: "8-bit PseudoColor".
QString describevisual(const xcb_screen_t& screen, const xcb_visualtype_t* visual) {
    static const char* const classes[] = {"StaticGray",  "GrayScale", "StaticColor",
                                          "PseudoColor", "TrueColor", "DirectColor"};
    if (visual == nullptr) return QStringLiteral("unknown visual");
    const auto kind = visual->_class;
    return QStringLiteral("%1-bit %2")
        .arg(screen.root_depth)
        .arg(QLatin1String(kind < std::size(classes) ? classes[kind] : "visual"));
}
#endif

// Qt paints true colour of 15 bits or more; on a screen of a colour map (8-bit PseudoColor)
// its every paint fails and the window stays black. Refused instead, like no display.
void refuseunpaintablescreen() {
#ifdef NEBULAE_XCB
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return;
    for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(x11->connection())); screen.rem;
         xcb_screen_next(&screen)) {
        const xcb_visualtype_t* visual = rootvisual(*screen.data);
        if (screen.data->root_depth >= 15 && visual != nullptr &&
            visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR)
            continue;
        refuse(QStringLiteral("cannot paint on this display's %1 screen (%2)")
                   .arg(describevisual(*screen.data, visual), named({"DISPLAY"})));
    }
#endif
}

// Qt ends the program when its last window closes, but not when another program destroys
// the window under it (xdotool windowclose, xkill's kind): then the program ends too.
class DestroyWatch : public QAbstractNativeEventFilter {
  public:
    explicit DestroyWatch(WId window) : window(window) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
#ifdef NEBULAE_XCB
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_DESTROY_NOTIFY) return false;
        if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == window) {
            destroyed = true;
            QCoreApplication::exit(EXIT_SUCCESS);
        }
#else
        (void)type, (void)message;
#endif
        return false;
    }

    bool destroyed = false;

  private:
    WId window;
};

// Ends the program at once, its output flushed: nothing is left to save or to say.
[[noreturn]] void endnow(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace

int run(int argc, char* argv[], const std::function<void(Form1&)>& watch) {
    const QtMessageHandler previous = qInstallMessageHandler(holdback);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    qtshandler = qInstallMessageHandler(reportlostdisplay);
    for (const QString& line : std::as_const(heldback)) {
        std::fprintf(stderr, "%s\n", qPrintable(line));
    }
    refuseundrawablescale();
    refuseunpaintablescreen();
    // Events in the order they came: Qt's xcb drops a window's change of size when a later
    // one waits in the queue, even with a click between the two, and the click is then
    // handled against a size the window no longer has. (Its platform turns this on as the
    // application opens, so it is turned off here.)
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);

    setidentity();
    installaccessibility();
    Form1 form;
    if (watch) watch(form);
    form.show();
    DestroyWatch destroywatch(form.winId());
    app.installNativeEventFilter(&destroywatch);

    const int status = QApplication::exec();
    // The window is gone already: Qt's teardown would only ask the display about it.
    if (destroywatch.destroyed) endnow(status);
    // Qt 6.4's Wayland client can hang for good in its display's teardown (the main thread
    // waits for its event thread, which waits for a read that never comes). Nothing is left
    // to save or to say, so a Wayland program ends here, without the teardown.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) endnow(status);
    return status;
}

}  // namespace shell
