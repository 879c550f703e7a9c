#include "animations.h"

#if NEBULAE_GSETTINGS
#include <gio/gio.h>
#endif

namespace shell {

#if NEBULAE_GSETTINGS

namespace {

// GNOME's interface settings, or none where the schema or its key is not installed (a
// desktop without GNOME's schemas): then nothing asks for fewer animations.
GSettings* interfacesettings() {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (source == nullptr) return nullptr;
    GSettingsSchema* schema =
        g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE);
    if (schema == nullptr) return nullptr;
    GSettings* settings = g_settings_schema_has_key(schema, "enable-animations")
                              ? g_settings_new_full(schema, nullptr, nullptr)
                              : nullptr;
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
