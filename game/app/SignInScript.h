// The script's `signin` command: in a run without a browser, does what the player does on the sign-in page.
#pragma once

#include "engine/app/App.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

// The hidden fields of the sign-in page's form, names and values decoded, in page order.
std::vector<std::pair<std::string, std::string>> HiddenFormFields(std::string_view html);

// signin ACCOUNT PASSWORD: takes the address the game last opened in the browser (the authorize
// page), gets the page, posts its form with the account, the password, the hidden fields and
// action=allow, and follows the answer's redirect to the game's loopback listener; frames run
// between the steps, so the game answers its own listener. Fails when a step gets no answer in
// SIGNIN_SECONDS of real time or an answer of the wrong kind.
void RegisterSignInCommands(eng::AppContext& app);

inline constexpr double SIGNIN_SECONDS = 30;

} // namespace game
