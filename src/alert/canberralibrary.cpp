#include "alert/canberralibrary.h"

#include <dlfcn.h>

namespace {

QString LoaderError()
{
    const char* error = dlerror();
    return QString::fromLocal8Bit(error ? error : "unknown error");
}

template <typename Function>
bool Find(void* Handle, const char* Name, Function& Into, QString& Error)
{
    Into = reinterpret_cast<Function>(dlsym(Handle, Name));
    if (Into)
        return true;
    Error = LoaderError();
    return false;
}

}  // namespace

const TCanberraLibrary& CanberraLibrary()
{
    static const TCanberraLibrary library = LoadCanberraLibrary(CanberraSoname);
    return library;
}

TCanberraLibrary LoadCanberraLibrary(const char* Soname)
{
    TCanberraLibrary library;
    // RTLD_NOW: a library that cannot resolve its own symbols fails here, with the loader's
    // reason, rather than in the middle of a sound. RTLD_LOCAL: its names stay its own.
    void* handle = dlopen(Soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        library.Error = LoaderError();
        return library;
    }
    QString& error = library.Error;
    Find(handle, "ca_context_create", library.ContextCreate, error)
        && Find(handle, "ca_context_set_driver", library.ContextSetDriver, error)
        && Find(handle, "ca_context_change_props", library.ContextChangeProps, error)
        && Find(handle, "ca_context_open", library.ContextOpen, error)
        && Find(handle, "ca_context_play", library.ContextPlay, error)
        && Find(handle, "ca_context_destroy", library.ContextDestroy, error)
        && Find(handle, "ca_strerror", library.StrError, error);
    return library;
}
