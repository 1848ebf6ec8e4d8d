#pragma once

#include <QString>

// A shared library loaded while the program runs rather than by the loader at exec, and its
// functions. RTLD_NOW: a library that cannot resolve its own symbols fails at the load, with
// the loader's reason, not in the middle of a call. RTLD_LOCAL: its names stay its own. It is
// never unloaded: libraries such as OpenSSL leave exit handlers behind, and a thread may still
// be inside one when its user is gone.
class TRuntimeLibrary {
public:
    explicit TRuntimeLibrary(const char* Soname);

    // False when the library could not be loaded or a function was missing; Error says why in
    // the loader's words.
    bool Usable() const { return FError.isEmpty(); }
    const QString& Error() const { return FError; }

    // Sets Function to the library's function of that name; false, with Error set, when there
    // is none (or the library did not load).
    template <typename TFunction>
    bool Find(const char* Name, TFunction& Function)
    {
        Function = reinterpret_cast<TFunction>(Symbol(Name));
        return Function != nullptr;
    }

private:
    void* Symbol(const char* Name);

    void* FHandle = nullptr;
    QString FError;
};
