// Script commands that start games, press the automatic-completion offer and run the monkey.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Widget.h"
#include "game/app/Monkey.h"
#include "game/app/ScriptSupport.h"
#include "game/app/TableScript.h"
#include "game/control/GameControl.h"
#include "game/control/UIAutoComplete.h"

#include <cstdio>
#include <memory>

namespace game {
namespace {
using eng::AppContext;
using eng::CommandResult;
using eng::ScriptRun;
using Args = std::vector<std::string>;

// Registers commands with the app's script, each a handler that reports Done, Failed or Again.
// Again keeps a command current, so the handler is called anew until it finishes; the
// automatic-completion and monkey commands work this way and keep their progress in shared
// pointers captured by their lambdas. FirstCall marks where a new run of such a command begins and
// that progress must be reset. Commands that act on a game get the controller through Control and
// fail when there is none.
bool ParseDate(const std::string& text, CalendarDate& out) {
    eng::LocalDateTime t;
    // Midnight is appended so that the date-time parser can read a bare date: "2024-02-05" is
    // passed as "2024-02-05T00:00:00". On failure the caller's date is left as it was.
    if (!eng::ParseLocalDateTime(text + "T00:00:00", t)) {
        return false;
    }
    out = {t.year, t.month, t.day};
    return true;
}

} // namespace

void RegisterGameCommands(AppContext& app) {
    eng::Script& s = app.script;
    s.Register("newgame", ControllerCommand("newgame", [](GameControl& gc) { gc.StartNewGame(false); }));
    s.Register("restart", ControllerCommand("restart", [](GameControl& gc) { gc.RestartGame(); }));
    s.Register("daily", {1, 1, "daily YYYY-MM-DD", [](ScriptRun& run, const Args& a) {
                             GameControl* gc = Control(run);
                             CalendarDate date;
                             if (!gc) {
                                 return CommandResult::Failed;
                             }
                             if (!ParseDate(a[0], date)) {
                                 run.Fail("daily wants a date YYYY-MM-DD, not '" + a[0] + "'");
                                 return CommandResult::Failed;
                             }
                             gc->StartDailyGame(date);
                             run.Yield();
                             return CommandResult::Done;
                         }});
    // Counts the calls spent waiting. It lives outside the handler because locals are lost between
    // calls, and copies of the lambda share it.
    auto waited = std::make_shared<int>(0);
    s.Register("autocomplete",
               {0, 0, "autocomplete", [waited](ScriptRun& run, const Args&) {
                    GameControl* gc = Control(run);
                    if (!gc) {
                        return CommandResult::Failed;
                    }
                    // Without this reset, a second autocomplete in the same script would start
                    // with the waits of the first already used up.
                    if (run.FirstCall()) {
                        *waited = 0;
                    }
                    UIAutoComplete* offer = gc->uiAutoComplete;
                    // A missing offer is treated like a hidden one: the command waits for it and
                    // fails only when the time runs out.
                    if (!offer || !offer->IsShowing()) {
                        // The first 300 calls wait and the 301st fails; at 60 calls a second that
                        // is the 5 s of the message.
                        if (++*waited > 300) {
                            run.Fail("the automatic-completion offer did not show within 5 s");
                            return CommandResult::Failed;
                        }
                        return CommandResult::Again;
                    }
                    // Press the button where it is on screen, as a finger would.
                    AppContext& app = App(run);
                    // Must come before the position is read, or the press could land where the
                    // button stood before its anchors were applied.
                    app.ui->UpdateAllAnchors();
                    eng::Vec3 w = offer->uiConfirm->gameObject->WorldPosition();
                    const eng::DeviceInfo& d = app.engine->Device();
                    // The button's position is in world units while pointer events carry pixels,
                    // so it is converted with the current screen size.
                    eng::Vec2 px = eng::WorldToPixels(d.screenWidth, d.screenHeight).Apply(w.XY());
                    // Press and release share one point, so the pointer does not travel between
                    // them.
                    app.engine->QueuePointer({eng::PointerPhase::Down, 0, px.x, px.y});
                    app.engine->QueuePointer({eng::PointerPhase::Up, 0, px.x, px.y});
                    run.Yield();
                    return CommandResult::Done;
                }});
    // Holds the monkey between calls. The outer shared pointer keeps the lambda copyable, which
    // capturing a unique_ptr directly would not.
    auto monkey = std::make_shared<std::unique_ptr<Monkey>>();
    s.Register("monkey", {2, 2, "monkey N SEED", [monkey](ScriptRun& run, const Args& a) {
                              long long n = 0, seed = 0;
                              // The arguments are read only once; on later calls n and seed stay 0
                              // and are not used, since the monkey was built with their values.
                              // Zero is accepted for both.
                              if (run.FirstCall()) {
                                  if (!ScriptRun::ParseInt(a[0], n) || n < 0 ||
                                      !ScriptRun::ParseInt(a[1], seed) || seed < 0) {
                                      run.Fail("monkey wants a number of actions and a seed, both >= 0");
                                      return CommandResult::Failed;
                                  }
                                  *monkey = std::make_unique<Monkey>(n, static_cast<std::uint64_t>(seed));
                              }
                              // Valid on every call, because the first one either creates the
                              // monkey or returns Failed before reaching this line.
                              Monkey& m = **monkey;
                              if (m.Step(App(run))) {
                                  return CommandResult::Again;
                              }
                              // Step returns false both at the normal end and after a broken
                              // invariant; a non-empty failure text tells them apart.
                              if (!m.Failure().empty()) {
                                  std::fprintf(stderr, "monkey: invariant broken at %s\n",
                                               m.Failure().c_str());
                                  std::fprintf(stdout, "%s\n", m.Summary().c_str());
                                  run.Quit(3);
                                  // Done rather than Failed: the run is ended through Quit, after
                                  // the failure has gone to stderr and the summary to stdout.
                                  return CommandResult::Done;
                              }
                              std::fprintf(stdout, "%s\n", m.Summary().c_str());
                              // Output to a pipe or file is buffered, so without the flush the
                              // summary could appear much later than the command's end.
                              std::fflush(stdout);
                              return CommandResult::Done;
                          }});
}

} // namespace game
