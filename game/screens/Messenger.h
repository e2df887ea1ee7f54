// The event bus: screens that do not know each other exchange notifications by event name.
#pragma once

#include "engine/core/Component.h"
#include "game/daily/CalendarDate.h"

#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace game {

// A process-wide table from event name to handlers. A handler takes one of four signatures: no
// arguments, an int, a bool, or a date and a bool; AddListener files it under the signature of the
// callable it is given. Broadcast calls, in registration order and synchronously, every handler of
// the name whose signature matches the arguments; a handler of another signature under the same
// name is skipped with a log line (a caller's mistake must not crash the game). Handlers added or
// removed by a handler take effect from the next Broadcast. Cleanup removes every registration.
class Messenger {
  public:
    using Callback = std::function<void()>;
    using CallbackInt = std::function<void(int)>;
    using CallbackBool = std::function<void(bool)>;
    using CallbackDateBool = std::function<void(CalendarDate, bool)>;

    static constexpr const char* SHOW_FINISH_INVITE_MESSAGE = "ShowFinishInviteMessage";
    static constexpr const char* SHOW_DAILY_WIN_CROWN_ANI_MESSAGE = "ShowDailyWinCrownAniMessage";
    static constexpr const char* SHOW_DAILY_WIN_MEDAL_ANI_MESSAGE = "ShowDailyWinMedalAniMessage";
    static constexpr const char* FB_LOGIN_CHANGE_CARD_FRONT = "FBLoginChangeCardFront";
    static constexpr const char* FB_LOGIN_SUCCESS_CALLBACK = "FBLoginSuccessCallback";
    static constexpr const char* FB_LOGIN_FAIL_CALLBACK = "FBLoginFailCallback";
    static constexpr const char* FB_LOGIN_OUT_CALLBACK = "FBLoginOutCallback";

    // Any callable with exactly one of the four signatures (lambdas, functions, std::function).
    template <class F> static void AddListener(const std::string& eventType, F&& handler) {
        Add(eventType, Handler(Wrap(std::forward<F>(handler), Signature<std::decay_t<F>>{})));
    }

    static void Broadcast(const std::string& eventType);
    static void Broadcast(const std::string& eventType, int arg);
    static void Broadcast(const std::string& eventType, bool arg);
    static void Broadcast(const std::string& eventType, CalendarDate date, bool arg);

    // What has been broadcast since start, oldest first: the event name and its arguments as text
    // (a date as "2024-3-5", a bool as "true" or "false").
    struct Sent {
        std::string eventType;
        std::vector<std::string> args;
    };
    static const std::vector<Sent>& SentLog();

    static void Cleanup();
    // Handlers registered under the name, of any signature.
    static std::size_t ListenerCount(const std::string& eventType);

  private:
    using Handler = std::variant<Callback, CallbackInt, CallbackBool, CallbackDateBool>;

    template <class... A> struct Args {};
    template <class F> struct Signature : Signature<decltype(&F::operator())> {};
    template <class R, class... A> struct Signature<R (*)(A...)> : Args<std::decay_t<A>...> {};
    template <class R, class... A> struct Signature<R(A...)> : Args<std::decay_t<A>...> {};
    template <class C, class R, class... A> struct Signature<R (C::*)(A...)> : Args<std::decay_t<A>...> {};
    template <class C, class R, class... A>
    struct Signature<R (C::*)(A...) const> : Args<std::decay_t<A>...> {};

    template <class F> static Callback Wrap(F&& f, Args<>) { return Callback(std::forward<F>(f)); }
    template <class F> static CallbackInt Wrap(F&& f, Args<int>) { return CallbackInt(std::forward<F>(f)); }
    template <class F> static CallbackBool Wrap(F&& f, Args<bool>) {
        return CallbackBool(std::forward<F>(f));
    }
    template <class F> static CallbackDateBool Wrap(F&& f, Args<CalendarDate, bool>) {
        return CallbackDateBool(std::forward<F>(f));
    }

    static void Add(const std::string& eventType, Handler handler);
    template <class H, class... A>
    static void Send(const std::string& eventType, const char* signature, A... args);
};

// Keeps the bus for the whole run and clears it when switched off (at quit). One per run; it moves
// its object to the objects that survive scene changes.
class MessengerHelper : public eng::Component {
  public:
    void Awake() override;
    void OnDisable() override;
};

} // namespace game
