#include "feed/curllibrary.h"

#include "core/log.h"

#include <dlfcn.h>

namespace {

// The library of the libcurl development package the program is built against
// (libcurl4-openssl-dev: libcurl4's OpenSSL build); the package depends on libcurl4.
constexpr const char* CurlSoname = "libcurl.so.4";

QString DlError()
{
    const char* error = dlerror();
    return QString::fromLocal8Bit(error ? error : "unknown error");
}

template <typename TFunction>
bool LookUp(void* Library, const char* Name, TFunction& Function, QString& Error)
{
    Function = reinterpret_cast<TFunction>(dlsym(Library, Name));
    if (!Function)
        Error = DlError();
    return Function != nullptr;
}

bool LookUpAll(void* Library, TCurlFunctions& F, QString& Error)
{
    return LookUp(Library, "curl_easy_init", F.easy_init, Error)
        && LookUp(Library, "curl_easy_cleanup", F.easy_cleanup, Error)
        && LookUp(Library, "curl_easy_setopt", F.easy_setopt, Error)
        && LookUp(Library, "curl_easy_getinfo", F.easy_getinfo, Error)
        && LookUp(Library, "curl_easy_strerror", F.easy_strerror, Error)
        && LookUp(Library, "curl_share_init", F.share_init, Error)
        && LookUp(Library, "curl_share_cleanup", F.share_cleanup, Error)
        && LookUp(Library, "curl_share_setopt", F.share_setopt, Error)
        && LookUp(Library, "curl_multi_init", F.multi_init, Error)
        && LookUp(Library, "curl_multi_cleanup", F.multi_cleanup, Error)
        && LookUp(Library, "curl_multi_add_handle", F.multi_add_handle, Error)
        && LookUp(Library, "curl_multi_remove_handle", F.multi_remove_handle, Error)
        && LookUp(Library, "curl_multi_perform", F.multi_perform, Error)
        && LookUp(Library, "curl_multi_poll", F.multi_poll, Error)
        && LookUp(Library, "curl_multi_wakeup", F.multi_wakeup, Error)
        && LookUp(Library, "curl_multi_info_read", F.multi_info_read, Error)
        && LookUp(Library, "curl_multi_strerror", F.multi_strerror, Error)
        && LookUp(Library, "curl_slist_append", F.slist_append, Error)
        && LookUp(Library, "curl_slist_free_all", F.slist_free_all, Error);
}

// The library is never unloaded, set up or not: OpenSSL, which it brings in, leaves exit
// handlers and per-thread clean-ups behind that need its code mapped to the end.
QString Load(const char* Soname, TCurlFunctions& Functions)
{
    void* library = dlopen(Soname, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return QStringLiteral("libcurl cannot be loaded: ") + DlError();
    QString error;
    decltype(&curl_global_init) globalInit = nullptr;
    if (!LookUp(library, "curl_global_init", globalInit, error) || !LookUpAll(library, Functions, error))
        return QStringLiteral("libcurl cannot be loaded: ") + error;
    if (const CURLcode code = globalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK)
        return QStringLiteral("libcurl cannot be set up: ") + QString::fromUtf8(Functions.easy_strerror(code));
    return {};
}

}  // namespace

TCurlLibrary LoadCurlLibrary(const char* Soname)
{
    TCurlLibrary library;
    library.Error = Load(Soname, library.Functions);
    if (!library.Usable()) {
        library.Functions = {};
        WriteLog(QStringLiteral("(EqHistClass.)CreateHTTP"), library.Error);
    }
    return library;
}

const TCurlLibrary& CurlLibrary()
{
    static const TCurlLibrary library = LoadCurlLibrary(CurlSoname);
    return library;
}
