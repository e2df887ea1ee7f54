// Tests of the event bus and of the component that clears it.
#include "game/screens/Messenger.h"

#include "tests/game/GameTestFixture.h"

namespace game::test {
namespace {

// Registers handlers of several signatures on the static event bus, broadcasts to them and checks
// which ran and in what order. A broadcast reaches the handlers under its name whose parameter
// types match its arguments. The handlers write into locals of their test by reference, so none
// may be called once that test has returned.
class MessengerTest : public GameTest {};

// A plain function cannot capture the test's list, so it reaches it through this pointer. It must
// be set before PlainFunction is broadcast to, since the function dereferences it unchecked.
std::vector<std::string>* calls = nullptr;
void PlainFunction(int value) {
    calls->push_back("plain " + std::to_string(value));
}

TEST_F(MessengerTest, EachSignatureIsCalledWithItsArgumentsInRegistrationOrder) {
    std::vector<std::string> seen;
    calls = &seen;
    Messenger::AddListener(Messenger::SHOW_FINISH_INVITE_MESSAGE, [&seen] { seen.push_back("invite"); });
    Messenger::AddListener(Messenger::SHOW_DAILY_WIN_MEDAL_ANI_MESSAGE,
                           [&seen](int medal) { seen.push_back("medal " + std::to_string(medal)); });
    // Shares its name and signature with the lambda above, so one broadcast of 3 gives "medal 3"
    // and then "plain 3".
    Messenger::AddListener(Messenger::SHOW_DAILY_WIN_MEDAL_ANI_MESSAGE, &PlainFunction);
    Messenger::AddListener(
        "Flag", std::function<void(bool)>([&seen](bool on) { seen.push_back(on ? "on" : "off"); }));
    Messenger::AddListener(Messenger::SHOW_DAILY_WIN_CROWN_ANI_MESSAGE, [&seen](CalendarDate d, bool today) {
        seen.push_back("crown " + d.ToString() + (today ? " today" : ""));
    });

    Messenger::Broadcast(Messenger::SHOW_FINISH_INVITE_MESSAGE);
    Messenger::Broadcast(Messenger::SHOW_DAILY_WIN_MEDAL_ANI_MESSAGE, 3);
    Messenger::Broadcast("Flag", false);
    Messenger::Broadcast(Messenger::SHOW_DAILY_WIN_CROWN_ANI_MESSAGE, CalendarDate{2024, 3, 2}, true);
    // A broadcast that nobody listens to is no error and adds nothing to the list.
    Messenger::Broadcast("Nobody listens");

    EXPECT_EQ(seen,
              (std::vector<std::string>{"invite", "medal 3", "plain 3", "off", "crown 2024-3-2 today"}));
    calls = nullptr;
}

TEST_F(MessengerTest, AHandlerOfAnotherSignatureUnderTheNameIsSkippedWithALogLine) {
    std::vector<std::string> seen;
    Messenger::AddListener("Mixed", [&seen](int v) { seen.push_back("int " + std::to_string(v)); });
    Messenger::AddListener("Mixed", [&seen] { seen.push_back("none"); });
    Messenger::AddListener("Mixed", [&seen](bool b) { seen.push_back(b ? "true" : "false"); });
    // Two of the three handlers do not match an int, which gives the two log lines expected below.
    LogCapture log;

    Messenger::Broadcast("Mixed", 7);
    // The 7 is not converted to true for the bool handler: types must match exactly, not merely be
    // convertible.
    EXPECT_EQ(seen, (std::vector<std::string>{"int 7"}));
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(log.Contains("[Messenger] Broadcast of 'Mixed' with (int) skips a handler taking ()"));
    EXPECT_TRUE(log.Contains("skips a handler taking (bool)"));

    seen.clear();
    Messenger::Broadcast("Mixed", true);
    // No handler takes a date and a bool, so the list keeps just the "true" of the broadcast
    // before.
    Messenger::Broadcast("Mixed", CalendarDate{}, false);
    EXPECT_EQ(seen, (std::vector<std::string>{"true"}));
    EXPECT_TRUE(log.Contains("with (date, bool) skips a handler taking (int)"));
}

TEST_F(MessengerTest, HandlersMayChangeTheBusWhileItBroadcasts) {
    int later = 0;
    int first = 0;
    Messenger::AddListener("Change", [&] {
        ++first;
        // Each run adds one more listener. The first broadcast leaves one behind; the second calls
        // it and adds another, which gives first 2 and later 1.
        Messenger::AddListener("Change", [&later] { ++later; });
    });
    // Removes the very entries being broadcast, so the running broadcast must not depend on the
    // live list.
    Messenger::AddListener("Clean", [] { Messenger::Cleanup(); });
    Messenger::AddListener("Clean", [&later] { ++later; });

    Messenger::Broadcast("Change");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(later, 0) << "a handler added during a broadcast waits for the next one";
    Messenger::Broadcast("Change");
    EXPECT_EQ(first, 2);
    EXPECT_EQ(later, 1);

    later = 0;
    Messenger::Broadcast("Clean"); // the second handler still hears this broadcast
    EXPECT_EQ(later, 1);
    EXPECT_EQ(Messenger::ListenerCount("Change"), 0u);
    EXPECT_EQ(Messenger::ListenerCount("Clean"), 0u);
}

TEST_F(MessengerTest, TheHelperSurvivesSceneChangesAndClearsTheBusWhenDisabled) {
    eng::GameObject* obj = engine->CreateObject("Messenger");
    obj->AddComponent<MessengerHelper>();
    ASSERT_EQ(engine->PersistentRoots().size(), 1u);
    EXPECT_EQ(engine->PersistentRoots().front().get(), obj);

    int heard = 0;
    Messenger::AddListener(Messenger::FB_LOGIN_SUCCESS_CALLBACK, [&heard] { ++heard; });
    Messenger::Broadcast(Messenger::FB_LOGIN_SUCCESS_CALLBACK);
    // Deactivating the object disables the helper, which empties the bus; the second broadcast
    // then finds no listener and heard stays 1.
    obj->SetActive(false);
    Messenger::Broadcast(Messenger::FB_LOGIN_SUCCESS_CALLBACK);

    EXPECT_EQ(heard, 1);
    EXPECT_EQ(Messenger::ListenerCount(Messenger::FB_LOGIN_SUCCESS_CALLBACK), 0u);
}

} // namespace
} // namespace game::test
