// What the table asks of the game that runs it, and how it tells that game what happened.
//
// The table never calls up into its owner. It asks one question, whether cards may be touched now,
// through `TableInput`, and reports through the hooks of `TableHooks`, which the owner sets. Without
// an owner (no input, no hooks set) cards may be touched and the news goes nowhere.
#pragma once

#include <functional>

namespace game {

class TableInput {
  public:
    virtual bool Clickable() const = 0;

  protected:
    ~TableInput() = default;
};

struct TableHooks {
    const TableInput* input = nullptr;
    std::function<void()> cardClicked; // a card that may be touched was tapped, before its pile acts
    std::function<void()> moveMade;    // a tap move or a drop has been made and recorded
    std::function<void()> pileChanged; // a draw or an undo has changed a pile

    bool Clickable() const { return !input || input->Clickable(); }
    static void Tell(const std::function<void()>& hook) {
        if (hook) {
            hook();
        }
    }
};

} // namespace game
