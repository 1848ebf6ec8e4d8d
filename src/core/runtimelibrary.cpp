/*
 * Loads the library once, at construction, and looks up its functions, keeping the loader's latest
 * failure text in FError, which Usable reads.
 */
#include "core/runtimelibrary.h"

#include <dlfcn.h>

namespace {

QString LoaderError()
{
    const char* error = dlerror();
    return QString::fromLocal8Bit(error ? error : "unknown error");
}

}  // namespace

TRuntimeLibrary::TRuntimeLibrary(const char* Soname)
    : FHandle(dlopen(Soname, RTLD_NOW | RTLD_LOCAL))
{
    if (!FHandle)
        FError = LoaderError();
}

void* TRuntimeLibrary::Symbol(const char* Name)
{
    if (!FHandle)
        return nullptr;
    void* symbol = dlsym(FHandle, Name);
    // A later successful lookup does not clear an earlier failure.
    if (!symbol)
        FError = LoaderError();
    return symbol;
}
