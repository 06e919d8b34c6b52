/*
 * Opens libmpv by its soname at first use, looks up each libmpv entry point the player calls and
 * stores it in one MpvLibrary that lives until the program ends. Get builds that copy once, and
 * Load does the opening and binding.
 */
#include "MpvLibrary.h"

#include "platform/SharedLibrary.h"

namespace pocketreel {

namespace {

// The library's name as the Debian package libmpv2 installs it (its soname).
constexpr const char* kLibraryName = "libmpv.so.2";

// The one message handed to every open and bind, so a failure reads the same whichever symbol is
// missing.
constexpr const char* kNoPreview = "The preview cannot start";

// Adds the library name and message, so each call below names only the symbol and the member it
// fills.
template <typename Function> void Bind(void* library, const char* name, Function& function) {
    BindFunction(library, name, function, kLibraryName, kNoPreview);
}

MpvLibrary Load() {
    // Kept open until the program ends: mpv's threads may outlive any one session.
    void* library = OpenSharedLibrary(kLibraryName, kNoPreview);
    MpvLibrary mpv;
    Bind(library, "mpv_create", mpv.create);
    Bind(library, "mpv_initialize", mpv.initialize);
    Bind(library, "mpv_terminate_destroy", mpv.terminateDestroy);
    Bind(library, "mpv_set_option_string", mpv.setOptionString);
    Bind(library, "mpv_set_property_string", mpv.setPropertyString);
    Bind(library, "mpv_get_property", mpv.getProperty);
    Bind(library, "mpv_get_property_async", mpv.getPropertyAsync);
    Bind(library, "mpv_observe_property", mpv.observeProperty);
    Bind(library, "mpv_command", mpv.command);
    Bind(library, "mpv_wait_event", mpv.waitEvent);
    Bind(library, "mpv_set_wakeup_callback", mpv.setWakeupCallback);
    Bind(library, "mpv_error_string", mpv.errorString);
    Bind(library, "mpv_render_context_create", mpv.renderContextCreate);
    Bind(library, "mpv_render_context_free", mpv.renderContextFree);
    Bind(library, "mpv_render_context_render", mpv.renderContextRender);
    Bind(library, "mpv_render_context_update", mpv.renderContextUpdate);
    Bind(library, "mpv_render_context_set_update_callback", mpv.renderContextSetUpdateCallback);
    return mpv;
}

} // namespace

const MpvLibrary& MpvLibrary::Get() {
    // A function-local static is built once, even with concurrent callers; if Load throws, the
    // next call to Get tries again.
    static const MpvLibrary library = Load();
    return library;
}

} // namespace pocketreel
