// Table script commands.
#include "game/app/TableScript.h"
#include "game/app/ScriptSupport.h"

#include "engine/core/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/control/GameControl.h"
#include "game/control/UIHint.h"
#include "game/screens/Messenger.h"
#include "game/stats/Stats.h"
#include "game/table/CardAnchor.h"
#include "game/table/CardBase.h"
#include "game/table/CardDeck.h"
#include "game/table/CardDraw.h"
#include "game/table/CardSite.h"
#include "game/table/Move.h"
#include "game/table/MoveRule.h"
#include "game/table/PileRecords.h"
#include "game/table/TableCheck.h"
#include "game/util/GameAdHelper.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace game {
namespace {
using eng::AppContext;
using eng::CommandResult;
using eng::ScriptRun;
using Args = std::vector<std::string>;

// Drives the card table from script commands: taps and drags go in as pointer input, while setups
// and dumps carry the whole table as JSON. Commands that name a card or a pile check their numbers
// with ParseInt, look the card up with FindCard and turn its TouchPoint into pixels with ToPixels.
// SetupTable has ReadTableFile accept the complete text before it clears anything, then rebuilds
// the shared piles, history, statistics and controller flags; DumpTable reads that same state back
// out. A drag is the one command here that spans several calls, so it keeps its progress in a
// shared Drag.
bool ParseInt(ScriptRun& run, const std::string& s, long long lo, long long hi, long long& out,
              const char* what) {
    if (!ScriptRun::ParseInt(s, out) || out < lo || out > hi) {
        run.Fail(std::string(what) + " must be " + std::to_string(lo) + " to " + std::to_string(hi) +
                 ", not '" + s + "'");
        return false;
    }
    return true;
}

// Searches the controller's deck, not the piles, so a card is found wherever it lies. Callers use
// the result untested and so rely on the deck holding ranks 1 to 13 for each of the suits 0 to 3.
CardBase* FindCard(GameControl* gc, int suit, int rank) {
    for (CardBase* c : gc->deck) {
        if (c->suit == suit && c->rank == rank) {
            return c;
        }
    }
    return nullptr;
}

// A container-local point in screen pixels.
eng::Vec2 ToPixels(AppContext& app, GameControl* gc, eng::Vec3 local) {
    const eng::DeviceInfo& d = app.engine->Device();
    // The right-hand matrix applies first: from the container's space to the world, then from the
    // world to pixels. The point must therefore be local to the cards container, as the card and
    // slot positions passed in are taken to be.
    eng::Affine2D m =
        eng::WorldToPixels(d.screenWidth, d.screenHeight) * gc->uiCardsContainerGo->WorldMatrix();
    return m.Apply(local.XY());
}

// Where a finger touches a card: its centre when nothing covers it, else the strip that shows.
eng::Vec3 TouchPoint(const CardBase* card) {
    eng::Vec3 p = card->GetPosition();
    const CardSlot* slot = card->slot;
    // Only a card below the top of a CardAnchor slot is gripped off centre, 6 units inside its
    // edge on the positive y side: a height of 100 moves y by 50 - 6 = 44. In other slots a
    // covered card keeps its centre.
    if (slot && slot->GetTopCard() != card && dynamic_cast<const CardAnchor*>(slot)) {
        p.y += card->height() / 2 - 6;
    }
    return p;
}

void Tap(AppContext& app, eng::Vec2 px) {
    // Press and release are queued at the same point for the same pointer, with no move between
    // them that could make it a drag.
    app.engine->QueuePointer({eng::PointerPhase::Down, 0, px.x, px.y});
    app.engine->QueuePointer({eng::PointerPhase::Up, 0, px.x, px.y});
}

// Taps the card through the touch dispatch when the point reaches it, else calls its handler.
void TapCard(AppContext& app, GameControl* gc, CardBase* card) {
    eng::Vec2 px = ToPixels(app, gc, TouchPoint(card));
    // The hit must belong to this very card; a neighbour lying over the point would otherwise
    // receive the tap.
    eng::Widget* hit = app.ui->HitTest(px.x, px.y);
    if (hit && hit->gameObject == card->gameObject) {
        Tap(app, px);
    } else {
        eng::Log("tapcard: " + card->ToString() + " is covered; its tap handler is called directly");
        // Unlike the queued tap, this runs the handler within the command's own call.
        card->OnClick();
    }
}

// The path is in pixels. The first call of dragcard sets both ends, and each later call advances
// done by one until it reaches frames.
struct Drag {
    eng::Vec2 from, to;
    int frames = 18;
    int done = 0;
};

CommandResult TapCardCommand(ScriptRun& run, const Args& a) {
    GameControl* gc = Control(run);
    long long suit, rank;
    // The conditions run left to right and stop at the first failure, so the run gets one message
    // and gc is known to be set once the card is looked up.
    if (!gc || !ParseInt(run, a[0], 0, 3, suit, "SUIT") || !ParseInt(run, a[1], 1, 13, rank, "RANK")) {
        return CommandResult::Failed;
    }
    TapCard(App(run), gc, FindCard(gc, static_cast<int>(suit), static_cast<int>(rank)));
    run.Yield();
    return CommandResult::Done;
}

CommandResult TapPileCommand(ScriptRun& run, const Args& a) {
    GameControl* gc = Control(run);
    long long index;
    if (!gc || !ParseInt(run, a[0], 0, MoveRule::PILE_COUNT - 1, index, "PILEINDEX")) {
        return CommandResult::Failed;
    }
    CardSlot* slot = MoveRule::Instance()->Slot(static_cast<int>(index));
    // A pile with cards is tapped through its top card, which brings TapCard's fallback with it;
    // an empty one has no card to ask, so the slot's own position is tapped without a hit test.
    if (CardBase* top = slot->GetTopCard()) {
        TapCard(App(run), gc, top);
    } else {
        Tap(App(run), ToPixels(App(run), gc, slot->GetPosition()));
    }
    run.Yield();
    return CommandResult::Done;
}

CommandResult DumpCommand(ScriptRun& run, const Args& a) {
    // Called for its check alone: DumpTable would fill in defaults for a missing controller, but
    // the command should fail instead.
    if (!Control(run)) {
        return CommandResult::Failed;
    }
    // Written aside and renamed, so that a reader never sees half a dump.
    std::string temp = a[0] + ".part";
    {
        // The stream lives only in this block, so its text is flushed and the file closed before
        // the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            run.Fail("cannot write " + a[0]);
            return CommandResult::Failed;
        }
        out << DumpTable() << "\n";
    }
    std::error_code ec;
    // With an error code the rename reports failure instead of throwing, which lets the script
    // fail with a message.
    std::filesystem::rename(temp, a[0], ec);
    if (ec) {
        run.Fail("cannot write " + a[0] + ": " + ec.message());
        return CommandResult::Failed;
    }
    return CommandResult::Done;
}

CommandResult SetupCommand(ScriptRun& run, const Args& a) {
    if (!Control(run)) {
        return CommandResult::Failed;
    }
    std::ifstream in(a[0], std::ios::binary);
    if (!in) {
        run.Fail("cannot read " + a[0]);
        return CommandResult::Failed;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // "setup FILE daily DATE" lays the table out as that day's daily challenge.
    CalendarDate day;
    // Only one or three arguments pass; "setup FILE daily" without a date is refused. This comes
    // before SetupTable, so a bad date leaves the table untouched.
    if (a.size() > 1 && (a.size() != 3 || a[1] != "daily" || !CalendarDate::Parse(a[2], day))) {
        run.Fail("setup wants FILE or FILE daily YYYY-MM-DD");
        return CommandResult::Failed;
    }
    if (auto error = SetupTable(ss.str())) {
        run.Fail("setup " + a[0] + " refused: " + *error);
        return CommandResult::Failed;
    }
    // Must follow SetupTable, which sets the normal game type and today's date and would overwrite
    // these values.
    if (a.size() == 3) {
        GameControl::gameControl->gameType = GameControl::GameType::daily;
        GameControl::gameControl->gameDateTime = day;
    }
    run.Yield();
    return CommandResult::Done;
}

} // namespace

// Tolerates a missing controller, statistics, history or audio by writing defaults, but needs the
// MoveRule instance for the piles. The ordered JSON type keeps keys in the order they are added,
// so two dumps list them alike.
std::string DumpTable() {
    GameControl* gc = GameControl::gameControl;
    MoveRule* rules = MoveRule::Instance();
    nlohmann::ordered_json o;
    auto piles = nlohmann::ordered_json::array();
    for (CardSlot* slot : rules->allCardSlot) {
        nlohmann::ordered_json p;
        p["anchorIndex"] = slot->anchorIndex;
        p["type"] = slot->type;
        auto cards = nlohmann::ordered_json::array();
        for (const CardBase* c : slot->cardStack) {
            eng::Vec3 pos = c->GetPosition();
            nlohmann::ordered_json cj;
            cj["suit"] = c->suit;
            cj["rank"] = c->rank;
            cj["flip"] = c->flip;
            cj["x"] = static_cast<double>(pos.x);
            cj["y"] = static_cast<double>(pos.y);
            cj["z"] = static_cast<double>(pos.z);
            cards.push_back(std::move(cj));
        }
        p["cards"] = std::move(cards);
        piles.push_back(std::move(p));
    }
    o["piles"] = std::move(piles);
    // The key is left out altogether when there is no container widget, rather than written with
    // zeros.
    if (gc && gc->cardsContainerUIWidget) {
        const auto& a = gc->cardsContainerUIWidget->anchors;
        o["cardArea"] = {{"left", a.left.absolute},
                         {"right", a.right.absolute},
                         {"bottom", a.bottom.absolute},
                         {"top", a.top.absolute}};
    }
    Stats* stats = Stats::Instance();
    o["score"] = stats ? stats->score : 0;
    o["moves"] = stats ? stats->moves : 0;
    o["time"] = stats ? stats->time() : std::string("00:00");
    o["isWin"] = gc && gc->isWin;
    o["autoPlaying"] = gc && gc->autoPlaying;
    // Without a controller this flag reads true, unlike isWin and autoPlaying, which then read
    // false.
    o["gameInit"] = !gc || gc->gameInit;
    o["gameType"] = gc ? static_cast<int>(gc->gameType) : 0;
    o["gameDateTime"] = gc ? gc->gameDateTime.ToString() : std::string();
    MoveHistory* history = MoveHistory::Instance();
    // The history arrives as JSON text and is parsed again so that it nests as an array; added
    // directly it would become one quoted string.
    o["history"] = nlohmann::ordered_json::parse(history ? history->ToJsonString() : "[]");
    nlohmann::ordered_json hint;
    UIHint* frame = gc ? gc->uiHint : nullptr;
    // Also covers the null case: the lines below touch frame only when showing is true, and write
    // zeros otherwise.
    bool showing = frame && frame->IsShowing();
    hint["showing"] = showing;
    hint["x"] = showing ? static_cast<double>(frame->gameObject->localPosition.x) : 0.0;
    hint["y"] = showing ? static_cast<double>(frame->gameObject->localPosition.y) : 0.0;
    // Rounded to the nearest whole unit, so a width of 120.6 is written as 121.
    hint["width"] = showing ? static_cast<int>(std::lround(frame->uiHintSprite->width)) : 0;
    hint["height"] = showing ? static_cast<int>(std::lround(frame->uiHintSprite->height)) : 0;
    hint["shining"] = showing && frame->playAni;
    o["hint"] = std::move(hint);
    o["noCardToMove"] = gc && gc->uINoCardToMove && gc->uINoCardToMove->IsShowing();
    auto sounds = nlohmann::ordered_json::array();
    if (eng::Engine* e = eng::Engine::Current(); e && e->GetAudio()) {
        for (const std::string& name : e->GetAudio()->PlayedLog()) {
            sounds.push_back(name);
        }
    }
    o["sounds"] = std::move(sounds);
    auto broadcasts = nlohmann::ordered_json::array();
    for (const Messenger::Sent& m : Messenger::SentLog()) {
        broadcasts.push_back({{"name", m.eventType}, {"args", m.args}});
    }
    o["broadcasts"] = std::move(broadcasts);
    return o.dump();
}

// Returns the reason for a refusal, or nothing when the text is accepted. It changes no game
// state, and layout is meant for use only after acceptance.
std::optional<std::string> ReadTableFile(const std::string& text, std::vector<CardSlotData>& layout) {
    try {
        const auto o = nlohmann::ordered_json::parse(text);
        // Reading a JSON number as int does not check its range, so the numbers are vetted before
        // any is read.
        RequireInt32Numbers(o);
        const auto& piles = o.at("piles");
        if (!piles.is_array() || piles.size() != MoveRule::PILE_COUNT) {
            return "\"piles\" must list the 14 piles in table order";
        }
        std::vector<std::string> records;
        for (std::size_t i = 0; i < piles.size(); ++i) {
            const auto& p = piles[i];
            // The index is optional, but when given it must match the place in the list: 5 in the
            // fourth entry is refused as "pile 3 says anchorIndex 5".
            if (p.contains("anchorIndex") && p.at("anchorIndex").get<int>() != static_cast<int>(i)) {
                return "pile " + std::to_string(i) + " says anchorIndex " +
                       std::to_string(p.at("anchorIndex").get<int>());
            }
            records.push_back(p.dump());
        }
        int count = 0;
        // Fills both count and layout; the total below and the table check after the try block
        // depend on it.
        if (std::string problem = CheckPileRecords(records, count, &layout); !problem.empty()) {
            return problem;
        }
        if (count != 52) {
            return std::to_string(count) + " cards instead of the full pack of 52";
        }
    } catch (const std::exception& ex) {
        return "not a table: " + std::string(ex.what()).substr(0, 200);
    }
    PlainTable table;
    // TableFault takes the bare cards, so they are copied out of the slot records, pile by pile in
    // the same order.
    for (std::size_t i = 0; i < layout.size(); ++i) {
        table[i] = layout[i].cards;
    }
    if (std::string fault = TableFault(table, false); !fault.empty()) {
        return fault;
    }
    return std::nullopt;
}

std::optional<std::string> SetupTable(const std::string& text) {
    GameControl* gc = GameControl::gameControl;
    MoveRule* rules = MoveRule::Instance();
    if (!gc || !rules) {
        return "no game scene";
    }
    std::vector<CardSlotData> layout;
    // The last point at which setup can be refused; until here the table in play is unchanged.
    if (std::optional<std::string> error = ReadTableFile(text, layout)) {
        return error;
    }

    // Valid: replace the table.
    for (CardSlot* slot : rules->allCardSlot) {
        slot->moveCtrl->Clear();
        slot->Clear();
    }
    // All piles are emptied before any is filled, since a card may move to a different pile.
    // FindCard can still reach the cards through the controller's deck.
    gc->ResetCardsState();
    for (std::size_t i = 0; i < layout.size(); ++i) {
        std::vector<CardBase*> cards;
        for (const CardData& e : layout[i].cards) {
            CardBase* c = FindCard(gc, e.suit, e.rank);
            c->Flip(e.flip, false);
            cards.push_back(c);
        }
        // Entry i goes to slot i, which is why ReadTableFile insists on the pile count and on
        // matching indexes.
        CardSlot* slot = rules->allCardSlot[i];
        slot->AddCards(cards);
        // The stock and the waste choose faces of their own; keep the ones the file gives.
        for (std::size_t k = 0; k < cards.size(); ++k) {
            cards[k]->Flip(layout[i].cards[k].flip, false);
            // Clickability follows the file's flip value too, so a card given as false does not
            // take clicks.
            cards[k]->clickable = layout[i].cards[k].flip;
        }
        slot->needRefresh = true;
    }
    // The recorded moves belong to the table just removed; kept, they would let an undo act on the
    // new layout.
    if (MoveHistory* h = MoveHistory::Instance()) {
        h->Clear();
    }
    if (Stats* s = Stats::Instance()) {
        s->Reset();
    }
    // The game replaced may have been won or playing itself, and its flags must not carry over.
    gc->isWin = false;
    gc->autoPlaying = false;
    gc->gameInit = false;
    gc->gameType = GameControl::GameType::normal;
    gc->gameDateTime = CalendarDate::Today();
    gc->ShowCards(true);
    // As a deal ends: the card area of the layout and hand in use.
    gc->SetLayoutUI();
    eng::Log("setup: table laid out from a file");
    return std::nullopt;
}

void RegisterTableCommands(AppContext& app) {
    eng::Script& s = app.script;
    s.Register("tapcard", {2, 2, "tapcard SUIT RANK", TapCardCommand});
    s.Register("tappile", {1, 1, "tappile PILEINDEX", TapPileCommand});
    s.Register("undo", ControllerCommand("undo", [](GameControl& gc) { gc.UndoMove(); }));
    s.Register("dump", {1, 1, "dump FILE", DumpCommand});
    s.Register("hint", ControllerCommand("hint", [](GameControl& gc) { gc.ShowHint(); }));
    s.Register("setup", {1, 3, "setup FILE [daily YYYY-MM-DD]", SetupCommand});
    // Held by shared pointer, so copies of the command's function work on the same progress from
    // call to call.
    auto drag = std::make_shared<Drag>();
    s.Register("dragcard",
               {3, 4, "dragcard SUIT RANK PILEINDEX [SHOTFILE]", [drag](ScriptRun& run, const Args& a) {
                    AppContext& app = App(run);
                    GameControl* gc = Control(run);
                    if (!gc) {
                        return CommandResult::Failed;
                    }
                    // The first call checks the arguments and puts the finger down; later calls
                    // only move it and finally lift it, using the stored path.
                    if (run.FirstCall()) {
                        long long suit, rank, index;
                        if (!ParseInt(run, a[0], 0, 3, suit, "SUIT") ||
                            !ParseInt(run, a[1], 1, 13, rank, "RANK") ||
                            !ParseInt(run, a[2], 0, MoveRule::PILE_COUNT - 1, index, "PILEINDEX")) {
                            return CommandResult::Failed;
                        }
                        CardBase* card = FindCard(gc, static_cast<int>(suit), static_cast<int>(rank));
                        CardSlot* target = MoveRule::Instance()->Slot(static_cast<int>(index));
                        eng::Vec3 grip = TouchPoint(card);
                        // The finger may hold the card off its centre. Adding the same offset to
                        // the aim brings the card's centre, not the finger, to the place: a grip
                        // 44 above the centre ends 44 above the aim.
                        eng::Vec3 offset = grip - card->GetPosition();
                        std::vector<eng::Vec3> places = target->GetEmptyPosition(1, nullptr);
                        // When the pile offers no place for one more card, the drag still goes to
                        // the pile's own position.
                        eng::Vec3 aim = places.empty() ? target->GetPosition() : places.front();
                        drag->from = ToPixels(app, gc, grip);
                        drag->to = ToPixels(app, gc, aim + offset);
                        // The same Drag serves each dragcard command, so the count left by the
                        // previous one must go back to zero.
                        drag->done = 0;
                        app.engine->QueuePointer({eng::PointerPhase::Down, 0, drag->from.x, drag->from.y});
                        return CommandResult::Again;
                    }
                    ++drag->done;
                    // With 18 frames this is the tenth move call. The picture is taken before that
                    // call queues its own move, when nine moves, 9/18 of the path, have been
                    // queued.
                    if (a.size() == 4 && drag->done == drag->frames / 2 + 1) {
                        // Half way: the picture of cards in the player's hand.
                        std::string err;
                        if (!app.Screenshot(a[3], err)) {
                            run.Fail(err);
                            return CommandResult::Failed;
                        }
                    }
                    // Converted before dividing, as whole numbers would give 0 until the last
                    // frame. The fraction runs from 1/18 to 1.
                    float t = static_cast<float>(drag->done) / static_cast<float>(drag->frames);
                    eng::Vec2 p = drag->from + (drag->to - drag->from) * std::min(1.0f, t);
                    app.engine->QueuePointer({eng::PointerPhase::Move, 0, p.x, p.y});
                    // Calls 1 to 17 ask for another; the 18th has just moved to the end point and
                    // goes on to release there.
                    if (drag->done < drag->frames) {
                        return CommandResult::Again;
                    }
                    app.engine->QueuePointer({eng::PointerPhase::Up, 0, drag->to.x, drag->to.y});
                    run.Yield();
                    return CommandResult::Done;
                }});
}

} // namespace game
