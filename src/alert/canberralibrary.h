#pragma once

#include <QString>

#include <canberra.h>

// libcanberra, loaded at run time rather than linked: the loader would otherwise map it and
// its codecs (libltdl, libtdb, libvorbisfile, libvorbis, libogg) at every start, though a
// sound plays at most at an alert.
struct TCanberraLibrary {
    // Why it could not be loaded (the loader's own words); empty once every function is found.
    QString Error;
    decltype(&ca_context_create) ContextCreate = nullptr;
    decltype(&ca_context_set_driver) ContextSetDriver = nullptr;
    decltype(&ca_context_change_props) ContextChangeProps = nullptr;
    decltype(&ca_context_open) ContextOpen = nullptr;
    decltype(&ca_context_play) ContextPlay = nullptr;
    decltype(&ca_context_destroy) ContextDestroy = nullptr;
    decltype(&ca_strerror) StrError = nullptr;
};

// What hands a sound its library, one that lives for the run: CanberraLibrary, or a stand-in
// of the tests.
using TCanberraLoader = const TCanberraLibrary& (*)();

// libcanberra0's library, which the package depends on by name.
inline constexpr char CanberraSoname[] = "libcanberra.so.0";

// The system's libcanberra, loaded by the first call (from any thread) and kept for the run.
const TCanberraLibrary& CanberraLibrary();

// Loads the library of that name and finds its functions. It is never unloaded: a sound's
// thread left waiting in the sound system runs its code after the sound is gone.
TCanberraLibrary LoadCanberraLibrary(const char* Soname);
