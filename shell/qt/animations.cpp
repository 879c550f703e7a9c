#include "animations.h"

#if NEBULAE_GSETTINGS
#include <gio/gio.h>
#endif

namespace shell {

#if NEBULAE_GSETTINGS

namespace {

// GLib's shared connection to the session bus ends the program (SIGTERM) when the bus goes
// away, and dconf, the settings' usual backend, reads through that connection: a desktop
// session ending, or the bus that was started for the display dying with its X server,
// would kill a run. Made here first and told to stay: settings then read as they were last.
void outlivesessionbus() {
    static GDBusConnection* const bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus != nullptr) g_dbus_connection_set_exit_on_close(bus, FALSE);
}

// GNOME's interface settings, or none where the schema or its key is not installed (a
// desktop without GNOME's schemas): then nothing asks for fewer animations.
GSettings* interfacesettings() {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (source == nullptr) return nullptr;
    GSettingsSchema* schema =
        g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE);
    if (schema == nullptr) return nullptr;
    GSettings* settings = nullptr;
    if (g_settings_schema_has_key(schema, "enable-animations")) {
        outlivesessionbus();
        settings = g_settings_new_full(schema, nullptr, nullptr);
    }
    g_settings_schema_unref(schema);
    return settings;
}

}  // namespace

bool desktopanimationsoff() {
    // Looked up once; each read goes to the settings backend, which sees changes made
    // since by the desktop.
    static GSettings* const settings = interfacesettings();
    return settings != nullptr && !g_settings_get_boolean(settings, "enable-animations");
}

#else

bool desktopanimationsoff() {
    return false;  // built without GIO: no desktop setting to read
}

#endif

}  // namespace shell
