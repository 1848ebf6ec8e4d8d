#pragma once

#include "alert/canberralibrary.h"

#include <string>
#include <vector>

// A stand-in for libcanberra, handed to a sound as its library: its sound system holds every
// ca_context_open until the test lets it answer, and it records the sounds started.
class TFakeCanberra {
public:
    static const TCanberraLibrary& Library();

    // Held again, nothing recorded.
    static void Reset();
    // Lets the open that is held, and any later one, through.
    static void Answer();
    // Until a thread is held in ca_context_open; false when none comes within 5 s.
    static bool WaitHeld();
    // Until a context was destroyed; false when none is within 5 s.
    static bool WaitDestroyed();
    // The event ids of the sounds started, in order.
    static std::vector<std::string> Played();
};
