/*
 * Loads libcurl at run time, looks up each function the HTTP client calls and runs
 * curl_global_init, once per process through a function-local static. Any failure leaves every
 * pointer null and a message in Error, logged once.
 */
#include "feed/curllibrary.h"

#include "core/log.h"
#include "core/runtimelibrary.h"

namespace {

// The library of the libcurl development package the program is built against
// (libcurl4-openssl-dev: libcurl4's OpenSSL build); the package depends on libcurl4.
constexpr const char* CurlSoname = "libcurl.so.4";

bool FindAll(TRuntimeLibrary& Library, TCurlFunctions& F)
{
    // The chain stops at the first missing name, so Error names that one; pointers found before it
    // stay set until LoadCurlLibrary clears them.
    return Library.Find("curl_easy_init", F.easy_init) && Library.Find("curl_easy_cleanup", F.easy_cleanup)
        && Library.Find("curl_easy_setopt", F.easy_setopt) && Library.Find("curl_easy_getinfo", F.easy_getinfo)
        && Library.Find("curl_easy_strerror", F.easy_strerror) && Library.Find("curl_share_init", F.share_init)
        && Library.Find("curl_share_cleanup", F.share_cleanup) && Library.Find("curl_share_setopt", F.share_setopt)
        && Library.Find("curl_multi_init", F.multi_init) && Library.Find("curl_multi_cleanup", F.multi_cleanup)
        && Library.Find("curl_multi_add_handle", F.multi_add_handle)
        && Library.Find("curl_multi_remove_handle", F.multi_remove_handle)
        && Library.Find("curl_multi_perform", F.multi_perform) && Library.Find("curl_multi_poll", F.multi_poll)
        && Library.Find("curl_multi_wakeup", F.multi_wakeup) && Library.Find("curl_multi_info_read", F.multi_info_read)
        && Library.Find("curl_multi_strerror", F.multi_strerror) && Library.Find("curl_slist_append", F.slist_append)
        && Library.Find("curl_slist_free_all", F.slist_free_all);
}

QString Load(const char* Soname, TCurlFunctions& Functions)
{
    // The TRuntimeLibrary object ends with this function, but the library stays loaded, so the
    // pointers taken from it remain callable.
    TRuntimeLibrary library(Soname);
    decltype(&curl_global_init) globalInit = nullptr;
    if (!library.Find("curl_global_init", globalInit) || !FindAll(library, Functions))
        return QStringLiteral("libcurl cannot be loaded: ") + library.Error();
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
        // Keeps the rule that Functions is either complete or all null.
        library.Functions = {};
        WriteLog(QStringLiteral("(EqHistClass.)CreateHTTP"), library.Error);
    }
    return library;
}

const TCurlLibrary& CurlLibrary()
{
    // A function-local static is initialised once even when threads race, so loading and its
    // logging happen once.
    static const TCurlLibrary library = LoadCurlLibrary(CurlSoname);
    return library;
}
