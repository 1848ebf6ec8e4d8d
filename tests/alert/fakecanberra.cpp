/*
 * Supplies a TCanberraLibrary of local functions that hold every context open until a test calls
 * Answer, and that record the event id of each sound started. All of them share one static TState
 * guarded by its mutex, so the sound's thread and the test thread see the same flags. Reset must
 * run before each test, because it clears Answering and so re-arms the hold.
 */
#include "fakecanberra.h"

#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstring>
#include <mutex>

namespace {

struct TState {
    std::mutex Lock;
    std::condition_variable Changed;
    bool Answering = false;
    bool Held = false;
    bool Destroyed = false;
    std::vector<std::string> Played;
};

TState& State()
{
    static TState state;
    return state;
}

// Waits up to 5 s for the member the pointer names. Returns that member's value, so the result is
// false on timeout.
bool WaitFor(bool TState::*Flag)
{
    TState& state = State();
    std::unique_lock lock(state.Lock);
    return state.Changed.wait_for(lock, std::chrono::seconds(5), [&] { return state.*Flag; });
}

// Only its address is used, as a non-null context handle.
char TheContext;

int Create(ca_context** Context)
{
    *Context = reinterpret_cast<ca_context*>(&TheContext);
    return CA_SUCCESS;
}

int SetDriver(ca_context*, const char*)
{
    return CA_SUCCESS;
}

int ChangeProps(ca_context*, ...)
{
    return CA_SUCCESS;
}

int Open(ca_context*)
{
    TState& state = State();
    std::unique_lock lock(state.Lock);
    state.Held = true;
    state.Changed.notify_all();
    // Held is set and announced before blocking, so WaitHeld can return while this thread waits
    // for Answering.
    state.Changed.wait(lock, [&] { return state.Answering; });
    return CA_SUCCESS;
}

int Play(ca_context*, uint32_t Id, ...)
{
    std::string id;
    va_list properties;
    va_start(properties, Id);
    // The properties end with a null key, and each key is followed by its value. The last
    // CA_PROP_EVENT_ID wins, and the id stays empty if there is none.
    while (const char* key = va_arg(properties, const char*)) {
        const char* value = va_arg(properties, const char*);
        if (std::strcmp(key, CA_PROP_EVENT_ID) == 0)
            id = value;
    }
    va_end(properties);
    TState& state = State();
    const std::lock_guard lock(state.Lock);
    state.Played.push_back(id);
    return CA_SUCCESS;
}

int Destroy(ca_context*)
{
    TState& state = State();
    const std::lock_guard lock(state.Lock);
    state.Destroyed = true;
    state.Changed.notify_all();
    return CA_SUCCESS;
}

const char* StrError(int)
{
    return "fake failure";
}

}  // namespace

const TCanberraLibrary& TFakeCanberra::Library()
{
    // The empty first member is the Error, so this library counts as loaded.
    static const TCanberraLibrary library{{}, Create, SetDriver, ChangeProps, Open, Play, Destroy, StrError};
    return library;
}

void TFakeCanberra::Reset()
{
    TState& state = State();
    const std::lock_guard lock(state.Lock);
    state.Answering = false;
    state.Held = false;
    state.Destroyed = false;
    state.Played.clear();
}

void TFakeCanberra::Answer()
{
    TState& state = State();
    const std::lock_guard lock(state.Lock);
    state.Answering = true;
    state.Changed.notify_all();
}

bool TFakeCanberra::WaitHeld()
{
    return WaitFor(&TState::Held);
}

bool TFakeCanberra::WaitDestroyed()
{
    return WaitFor(&TState::Destroyed);
}

std::vector<std::string> TFakeCanberra::Played()
{
    TState& state = State();
    const std::lock_guard lock(state.Lock);
    return state.Played;
}
