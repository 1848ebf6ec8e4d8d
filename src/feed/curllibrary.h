#pragma once

// Only libcurl's types and constants come from its header: its functions are looked up in
// the library, which is loaded at run time so that the loader does not map it and the some
// 25 libraries it needs before the window is up.
#include <curl/curl.h>

#include <QString>

// The libcurl functions the HTTP client calls, typed from curl/curl.h. The addresses are
// taken without a call, so the type-checking macros that GCC builds get for some of them
// do not come into play; the calls through these pointers are not checked by them either.
struct TCurlFunctions {
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_share_init) share_init = nullptr;
    decltype(&curl_share_cleanup) share_cleanup = nullptr;
    decltype(&curl_share_setopt) share_setopt = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_strerror) multi_strerror = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

// libcurl as loaded and set up (curl_global_init), or why it cannot be used.
struct TCurlLibrary {
    TCurlFunctions Functions;  // every one set when Error is empty
    QString Error;             // "libcurl cannot be loaded: ..." or "libcurl cannot be set up: ..."
    bool Usable() const { return Error.isEmpty(); }
};

// The process's libcurl: loaded and set up by the first call, whichever thread makes it and
// however many ask at once; never unloaded. A failure is logged then, once.
const TCurlLibrary& CurlLibrary();

// Loads the library of Soname and sets it up, logging a failure as
// "(EqHistClass.)CreateHTTP". CurlLibrary calls it with libcurl's soname; tests name
// libraries that cannot serve.
TCurlLibrary LoadCurlLibrary(const char* Soname);
