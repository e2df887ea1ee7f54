// The event bus.
#include "game/screens/Messenger.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/util/Singleton.h"

namespace game {
namespace {

using HandlerList = std::vector<std::variant<Messenger::Callback, Messenger::CallbackInt,
                                             Messenger::CallbackBool, Messenger::CallbackDateBool>>;

// Keeps two function-local statics, the handler table and the log of sent events, and routes the
// Broadcast overloads through one template, Send. Send logs the event, looks up its name, copies
// the handler list and calls the handlers whose variant alternative fits the arguments. Each
// static is built on first use and registers its own reset with SingletonRegistry at that moment.
// Cleanup empties the table alone; the log stays until the registry's reset runs.
std::map<std::string, HandlerList>& Table() {
    static std::map<std::string, HandlerList> table;
    // A new engine (a restart in one process, a test) starts with an empty bus.
    static const bool registered = [] {
        SingletonRegistry::Register([] { table.clear(); });
        return true;
    }();
    (void)registered;
    return table;
}

std::vector<Messenger::Sent>& Log() {
    static std::vector<Messenger::Sent> log;
    static const bool registered = [] {
        SingletonRegistry::Register([] { log.clear(); });
        return true;
    }();
    (void)registered;
    return log;
}

std::string Text(int v) {
    return std::to_string(v);
}
std::string Text(bool v) {
    return v ? "true" : "false";
}
std::string Text(const CalendarDate& d) {
    return d.ToString();
}

// The index is the variant's, so the names must stand in the order of Handler's alternatives.
const char* SignatureName(std::size_t index) {
    static const char* const names[] = {"()", "(int)", "(bool)", "(date, bool)"};
    return index < 4 ? names[index] : "?";
}

} // namespace

// Nothing filters duplicates: a handler added twice runs twice per broadcast.
void Messenger::Add(const std::string& eventType, Handler handler) {
    Table()[eventType].push_back(std::move(handler));
}

template <class H, class... A>
void Messenger::Send(const std::string& eventType, const char* signature, A... args) {
    // Logged before the lookup, so an event without listeners still appears in SentLog.
    Log().push_back({eventType, {Text(args)...}});
    auto it = Table().find(eventType);
    if (it == Table().end()) {
        return;
    }
    const HandlerList handlers = it->second; // a handler may add, remove or clean up
    for (const auto& h : handlers) {
        if (const H* f = std::get_if<H>(&h)) {
            // Calling an empty std::function would throw, so an empty one is passed over.
            if (*f) {
                (*f)(args...);
            }
        } else {
            eng::Log("[Messenger] Broadcast of '" + eventType + "' with " + signature +
                     " skips a handler taking " + SignatureName(h.index()));
        }
    }
}

void Messenger::Broadcast(const std::string& eventType) {
    Send<Callback>(eventType, "()");
}
void Messenger::Broadcast(const std::string& eventType, int arg) {
    Send<CallbackInt>(eventType, "(int)", arg);
}
void Messenger::Broadcast(const std::string& eventType, bool arg) {
    Send<CallbackBool>(eventType, "(bool)", arg);
}
void Messenger::Broadcast(const std::string& eventType, CalendarDate date, bool arg) {
    Send<CallbackDateBool>(eventType, "(date, bool)", date, arg);
}

// The reference is to the live log: a later broadcast may move its entries.
const std::vector<Messenger::Sent>& Messenger::SentLog() {
    return Log();
}

void Messenger::Cleanup() {
    Table().clear();
}

// Uses find, as operator[] would add an empty list for each name asked about.
std::size_t Messenger::ListenerCount(const std::string& eventType) {
    auto it = Table().find(eventType);
    return it == Table().end() ? 0 : it->second.size();
}

void MessengerHelper::Awake() {
    GetEngine().DontDestroyOnLoad(gameObject);
}

void MessengerHelper::OnDisable() {
    Messenger::Cleanup();
}

} // namespace game
