// The entry point of the game.
#include "engine/app/App.h"
#include "game/app/PlaceholderScene.h"

int main(int argc, char** argv) {
    eng::GameHooks hooks;
    hooks.programName = "klondike";
    hooks.setup = [](eng::AppContext& app) {
        app.engine->RegisterScene(0, "LoginScene", game::BuildPlaceholderBootScene);
        app.engine->RegisterScene(1, "GameScene", game::BuildPlaceholderGameScene);
    };
    return eng::RunApp(argc, argv, hooks);
}
