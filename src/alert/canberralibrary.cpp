/*
 * Loads libcanberra by name at run time and looks up the seven functions it needs, keeping the
 * result in a function-local static.
 */
#include "alert/canberralibrary.h"

#include "core/runtimelibrary.h"

const TCanberraLibrary& CanberraLibrary()
{
    // A function-local static is initialised once, even when several threads make the first call
    // together.
    static const TCanberraLibrary library = LoadCanberraLibrary(CanberraSoname);
    return library;
}

TCanberraLibrary LoadCanberraLibrary(const char* Soname)
{
    TRuntimeLibrary loaded(Soname);
    TCanberraLibrary library;
    // The && chain stops at the first missing symbol, leaving that pointer and the ones after it
    // null; Error then carries the loader's reason.
    loaded.Find("ca_context_create", library.ContextCreate) && loaded.Find("ca_context_set_driver", library.ContextSetDriver)
        && loaded.Find("ca_context_change_props", library.ContextChangeProps)
        && loaded.Find("ca_context_open", library.ContextOpen) && loaded.Find("ca_context_play", library.ContextPlay)
        && loaded.Find("ca_context_destroy", library.ContextDestroy) && loaded.Find("ca_strerror", library.StrError);
    library.Error = loaded.Error();
    return library;
}
