// The entry point of the game.
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "game/app/GameScene.h"
#include "game/app/LoginScene.h"
#include "game/app/ScreenScript.h"
#include "game/app/SignInScript.h"
#include "game/app/TableScript.h"
#include "game/deals/Utils.h"

#include <string_view>

namespace {
// Hands the engine what is particular to this game and then gives it control. Main fills a hooks
// record with the name, version, help text and a setup callback; RunApp takes it together with the
// command line and returns the exit status. The callback seeds the random numbers when a seed was
// given, registers the two scenes and adds the script commands. Log lines are graded by their
// opening characters, so the rest of the game raises a warning through the text it logs. The help
// text describes the commands to the user and has to change along with them.
const char* GAME_HELP = R"(
Table commands for scripts (suits 0 diamonds, 1 hearts, 2 spades, 3 clubs; ranks 1 to 13;
piles 0-3 foundations, 5 waste, 6 stock, 7-13 columns):
  tapcard SUIT RANK      tap a card (as a finger would)
  dragcard SUIT RANK PILEINDEX [SHOTFILE]
                         drag a card (and the cards on it) onto a pile; with SHOTFILE, a
                         screenshot half way
  tappile PILEINDEX      tap a pile's top card, or the pile itself when it is empty
  undo                   take the last move back
  hint                   ask for a hint
  dump FILE              write the table as JSON (piles, score, moves, time, flags, history,
                         the hint frame, the no-move dialog, the sounds played, the event-bus
                         messages broadcast)
  setup FILE [daily YYYY-MM-DD]
                         lay the table out from the "piles" of such a file (all 52 cards, each
                         once), with daily as that day's daily challenge
  newgame                deal a new game
  restart                replay the current deal from its start
  daily YYYY-MM-DD       deal the daily challenge of a date
  autocomplete           press the automatic-completion offer once it shows (waits up to 5 s)
  monkey N SEED          N random player actions with the table checked after every frame:
                         cards, the stock, keys, the buttons of the bars, the game menu and
                         open screens, the back key, turns between 720x1280 and 1280x720
                         (the orientation set to automatic) and changes of hand; a broken
                         rule stops the run with exit status 3

Screen commands for scripts (screens: bottom, gameMenu, options, theme, backdropPicker,
cardBackPicker, cardFrontPicker, statistics, daily, sevenDay, gameWin, and the boxes box, boxNY,
boxYN, rateBox, tipInvite; the sign-in's login, loginDataUse, loginOffer, newCardFront, loginBox):
  tapbutton SCREEN/FIELD tap the centre of a screen's button through the touch dispatch, in the
                         layout in use (bottom/uiGameBtn, gameMenu/uiRestartBtn, ...); an area
                         around a panel (gameMenu/uiBackground) is tapped where the panel leaves it
                         free; a missing, hidden or covered button stops the script with status 2
  taptile PICKER INDEX   tap a picker's tile, counted in the order shown, scrolled into view first;
                         the finger lands on whatever covers the tile (a lock)
  dumpui FILE            write the screens as JSON (orientation, screen flags, each screen's
                         labels, buttons and marks, a picker's tiles, the top bar, the bottom
                         bar, the game menu, the table's backdrop, card back and style, the
                         sign-in's state and dialog on top)
  setting NAME VALUE     change a setting (leftHanded, orientation, sound, hint, style, ...) and
                         apply it as the options screen does
  setstore KEY int|text VALUE
                         write a stored key and flush
  delstore KEY           delete a stored key and flush
  dumpstore FILE KEY...  write the stored value of each key as JSON (text, integer or null)
  promptquit             ask the quit question (yes saves the game in progress and quits)
  signin ACCOUNT PASSWORD
                         do what the player does in the browser once the game opened the
                         sign-in page: post the account and password, follow the redirect back
  broadcast EVENT        send a notice without arguments on the event bus (FBLoginSuccessCallback, ...)
  cloudhook datachoice FILE|newcardfront|message KEY|screensup 1|0
                         call a sign-in hook as the sign-in does: the data choice with the record
                         in FILE (a JSON object of texts), the new-card-front notice, a message
                         by its key, the browser's sign-in up or down

Keys: N new game, R restart, H hint, Z or Ctrl+Z undo, refused when their buttons are; Escape the
back key (closes the screen on top; with none open, saves and minimises the window); F11 fullscreen.
Closing the window saves the game in progress, as sending a phone's game away does. The window
keeps its size, place and fullscreen state in window.json in the data folder.
)";

// The game marks its own warnings in the text of its lines: a leading "Warning: " from the formatted
// log, and "====ex=" where stored or shipped data could not be read.
eng::LogLevel LineLevel(std::string_view line) {
    // Only the start of the line counts, so a marker further in leaves it at Info. GameControl's
    // "====ex= undo: ..." becomes a warning, while its "=====sysLanguage======" stays Info: both
    // open with four equals signs, but the fifth character is another equals sign instead of the
    // e.
    bool warning = line.starts_with("Warning: ") || line.starts_with("====ex=");
    return warning ? eng::LogLevel::Warning : eng::LogLevel::Info;
}
} // namespace

int main(int argc, char** argv) {
    // Installed before RunApp, so that lines logged while the engine starts are already graded by
    // the game's own markers.
    eng::SetLogClassifier(LineLevel);
    eng::GameHooks hooks;
    hooks.programName = "klondike";
    hooks.version = KLONDIKE_VERSION;
    hooks.extraHelp = GAME_HELP;
    // The callback captures nothing and takes all it needs from app; app.engine is used without a
    // check, so it must exist by the time the engine calls this.
    hooks.setup = [](eng::AppContext& app) {
        // The test is for a seed being present, not for its value, so a seed of 0 counts too.
        // Seeding comes before the registrations, ahead of anything they might draw.
        if (app.options.seed) {
            game::Utils::Seed(*app.options.seed);
        }
        // Number, name and build function go together; the build functions are passed as such,
        // without being called here.
        app.engine->RegisterScene(0, "LoginScene", game::LoginScene::Build);
        app.engine->RegisterScene(1, "GameScene", game::BuildGameScene);
        // A new group of commands needs its own call here, besides its paragraph in GAME_HELP.
        game::RegisterTableCommands(app);
        game::RegisterGameCommands(app);
        game::RegisterScreenCommands(app);
        game::RegisterSignInCommands(app);
    };
    return eng::RunApp(argc, argv, hooks);
}
