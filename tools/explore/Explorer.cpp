#include "tools/explore/Explorer.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>
#include <utility>

#include "app/ScriptRunner.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/agent/AStarAI.h"
#include "game/board/BoardRest.h"
#include "game/board/CoinElement.h"
#include "game/board/GridAction.h"
#include "game/board/GridElements.h"
#include "game/board/GridTile.h"
#include "game/board/LevelElement.h"
#include "game/board/Obstacle.h"
#include "game/flow/LevelCommonData.h"
#include "tools/explore/ExploreSession.h"

namespace Vantrel::Explore {

using Scripts::Elements::GridTile;
using Scripts::Elements::Obstacle;

namespace {

// Games are always seeded with this value, in exploration and in replay alike. The explorer's own
// seed feeds only rng_, which picks the actions, so a recorded list can be replayed without
// knowing it.
constexpr uint64_t kGameSeed = 1;      // the seed of `vantrel --headless` without --seed
// At 1/60 s a frame this is ten seconds of game time. Reaching it is no violation; the action just
// ends there.
constexpr int kSettleLimit = 600;      // frames an action waits at most for the game to settle
// Shrink stops at whichever of these two limits comes first. Both are read between replays, so a
// replay already running is finished.
constexpr int kMaxShrinkReplays = 400;
constexpr double kMaxShrinkSeconds = 90.0;

std::string CellText(const Eng::Vec2i& c) { return "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")"; }

// What a tap can reach now: every board cell the script runner can tap, every block still
// standing, every button that takes a press.
struct Offer {
  std::vector<PlayAction> cells, blocks, buttons;
};

// A player's finger lands on the screen, nowhere else (top-left pixels).
bool OnScreen(const Eng::Vec2& p) {
  return p.x >= 0.0f && p.y >= 0.0f && p.x < static_cast<float>(Eng::Screen::width) &&
         p.y < static_cast<float>(Eng::Screen::height);
}

// Cells are stored as board coordinates and projected again when played, while blocks and buttons
// are stored as the pixel they occupy now. Point actions are thus good only for the moment they
// were offered, or for an exact replay up to that moment.
Offer Offers(ExploreSession& s) {
  Offer o;
  if (auto* grid = s.grid()) {
    Eng::Camera* camera = Eng::Camera::main();
    for (int x = 0; x < grid->mapWidth; ++x)
      for (int y = 0; y < grid->mapHeight; ++y)
        if (auto p = ExploreSession::CellPoint({x, y}, camera); p && OnScreen({p->x, Eng::Screen::height - p->y})) {
          PlayAction a;
          a.kind = PlayAction::Kind::Cell;
          a.cell = {x, y};
          o.cells.push_back(a);
        }
    for (const auto& ref : s.level()->obstacles) {
      Obstacle* b = ref.Get();
      if (!b || !b->gameObject().activeInHierarchy() || b->isFloor() || b->isDropInWater) continue;
      // The block's top face: it stands in front of the tile under it.
      if (auto p = s.WorldPoint(b->transform().position() + Eng::Vec3(0.0f, 0.8f, 0.0f)); p && OnScreen(*p)) {
        PlayAction a;
        a.kind = PlayAction::Kind::Point;
        a.point = *p;
        a.what = "the block at " + CellText(grid->PositionToCoord(b->transform().position()));
        o.blocks.push_back(a);
      }
    }
  }
  for (Eng::Button* b : s.scene().FindObjectsOfType<Eng::Button>()) {
    if (!b->enabled() || !b->IsInteractable()) continue;
    auto* rect = b->gameObject().GetComponent<Eng::RectTransform>();
    if (!rect) continue;
    const Eng::Vec2 c = rect->ScreenCenter();
    PlayAction a;
    a.kind = PlayAction::Kind::Point;
    a.point = {c.x, static_cast<float>(Eng::Screen::height) - c.y};
    if (!OnScreen(a.point)) continue;
    a.what = "the button " + b->gameObject().name;
    o.buttons.push_back(a);
  }
  return o;
}

}  // namespace

struct Explorer::Episode {
  std::unique_ptr<ExploreSession> session;
  InvariantChecker checker;
  std::optional<Violation> violation;
  std::vector<PlayAction> actions;
  // The actions that made the moves of the level in play, by the number of the tap that made
  // each: an undo takes back the move of the latest tap, whichever walk started last (a tap
  // turned from a push into a walk asks for its way again, after a later tap's).
  std::map<int, size_t> moves;
  std::map<int, size_t> tapAction;  // the action of each tap the level took, by its number
  std::vector<size_t> hints;  // the actions during which a hint was asked for
  // The actions whose press and release the next frame hands to the game, and those of the
  // frame under way: a tile takes its tap at the release, a block at the press, and with no
  // frame between two actions one frame reads the first one's release and the second's press.
  std::optional<size_t> nextPress, nextRelease, press, release;
  // The action whose move was taken back during this action, while nothing else has touched
  // the board since (a tap or a retry in the same action leaves it unchecked).
  std::optional<size_t> undone;
  bool checkUndo = true;  // a replay made for the check does not check its own undos
};

Explorer::Explorer(std::string levelFile, std::string levelLabel, std::string dataFolder, uint64_t seed)
    : levelFile_(std::move(levelFile)),
      levelLabel_(std::move(levelLabel)),
      dataFolder_(std::move(dataFolder)),
      seed_(seed),
      rng_(seed) {}

// A time limit of zero or less means no time limit; the action limit applies in either case.
// Replayed prefixes count as actions too, because they also go through Play.
bool Explorer::OutOfBudget() const {
  if (report_.actions >= budget_.actions) return true;
  if (budget_.seconds > 0.0) {
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    if (elapsed >= budget_.seconds) return true;
  }
  return false;
}

std::unique_ptr<Explorer::Episode> Explorer::Start() {
  auto e = std::make_unique<Episode>();
  e->session = std::make_unique<ExploreSession>(levelFile_, dataFolder_, kGameSeed);
  ++report_.runs;
  if (!e->session->built()) return e;
  Episode* episode = e.get();
  e->session->recorder().onReceive = [episode](Notification n, NotificationParam* p) {
    Episode& ep = *episode;
    switch (n) {
      case Notification::BoardTapped: {
        Eng::SceneObject* piece =
            p && p->gameObjectData && !p->gameObjectData->empty() ? p->gameObjectData->front().Get() : nullptr;
        const bool block = piece && piece->GetComponent<Obstacle>();
        const std::optional<size_t> by = block ? ep.press : ep.release;
        if (p && p->intData && !p->intData->empty()) ep.tapAction[p->intData->front()] = by.value_or(ep.actions.size());
        ep.undone.reset();  // the board after the undo is no longer the undo's alone
        break;
      }
      case Notification::MoveMade: {
        // The move names its tap: a later one may have come before its walk started.
        const int tap = p && p->intData && p->intData->size() >= 2 ? (*p->intData)[1] : 0;
        auto by = ep.tapAction.find(tap);
        ep.moves[tap] = by != ep.tapAction.end() ? by->second : ep.actions.size();
        break;
      }
      case Notification::MoveUndone:
        if (ep.moves.empty()) {
          if (!ep.violation)
            ep.violation = Violation{"undo-as-remaining-moves", "a move was taken back where none had been made", 0};
          break;
        }
        ep.undone = std::prev(ep.moves.end())->second;
        ep.moves.erase(std::prev(ep.moves.end()));
        break;
      case Notification::HintAsked: ep.hints.push_back(ep.actions.size()); break;
      case Notification::ResetStageData:
        ep.moves.clear();
        ep.tapAction.clear();
        ep.undone.reset();  // a retry or another level came before the undo could be checked
        break;
      default: break;
    }
  };
  StepChecked(*e);  // the platform's first frame: a script's first command runs after it
  return e;
}

bool Explorer::StepChecked(Episode& e) {
  e.press = std::exchange(e.nextPress, std::nullopt);
  e.release = std::exchange(e.nextRelease, std::nullopt);
  e.session->Step();
  ++report_.frames;
  if (!e.violation) e.violation = e.checker.AfterFrame(*e.session);
  return !e.violation;
}

// Gives 45% of actions a wait until settled, 20% a wait of 0 to 2 frames, 25% one of 3 to 30 and
// 10% one of 31 to 120. For example, r = 0.7 falls in the third band. The short waits let the next
// tap land while the game is still moving.
int Explorer::PickFrames() {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const double r = u(rng_);
  if (r < 0.45) return -1;  // until the game settles
  if (r < 0.65) return std::uniform_int_distribution<int>(0, 2)(rng_);
  if (r < 0.90) return std::uniform_int_distribution<int>(3, 30)(rng_);
  return std::uniform_int_distribution<int>(31, 120)(rng_);
}

// One draw r is compared with shares stacked on each other. During play with cells, blocks and
// buttons on offer, that gives 5% waits, 5% buttons, 20% blocks and 70% cells. Outside play, with
// the same things on offer, buttons rise to 50% and cells fall to 25%.
PlayAction Explorer::Pick(ExploreSession& s) {
  Offer o = Offers(s);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  // Needs a non-empty list, as size() - 1 would wrap around on an empty one. The empty-list shares
  // of zero and the early return for a wait keep that true below.
  auto any = [&](std::vector<PlayAction>& v) { return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng_)]; };
  const bool playing = s.gameData().canMove;
  const double r = u(rng_);
  // Buttons are most of what there is to press off the board (the start, the result
  // screens); during play the retry and settings buttons are pressed now and then.
  const double buttonShare = o.buttons.empty() ? 0.0 : (playing || o.cells.empty() ? 0.05 : 0.5);
  const double blockShare = o.blocks.empty() ? 0.0 : 0.2;
  if (r < 0.05 || (o.cells.empty() && o.buttons.empty())) {
    PlayAction wait;
    wait.kind = PlayAction::Kind::Wait;
    return wait;
  }
  // With no cells, whatever r is left goes to the buttons; they cannot be empty too, since that
  // case has already returned a wait.
  if (r < 0.05 + buttonShare || o.cells.empty()) return o.buttons.empty() ? any(o.cells) : any(o.buttons);
  if (r < 0.05 + buttonShare + blockShare) return any(o.blocks);
  return any(o.cells);
}

bool Explorer::Play(Episode& e, PlayAction& a) {
  ExploreSession& s = *e.session;
  ++report_.actions;
  switch (a.kind) {
    case PlayAction::Kind::Cell: {
      auto p = s.CellPoint(a.cell);
      if (!p) {
        a.kind = PlayAction::Kind::Wait;  // the cell has gone: what was played is a pause
        a.what.clear();
        break;
      }
      s.PressEngine(*p);
      e.nextPress = e.actions.size();
      if (!StepChecked(e)) break;
      s.ReleaseEngine(s.CellPoint(a.cell).value_or(*p));
      e.nextRelease = e.actions.size();
      break;
    }
    case PlayAction::Kind::Point:
      s.Press(a.point);
      e.nextPress = e.actions.size();
      if (!StepChecked(e)) break;
      s.Release(a.point);
      e.nextRelease = e.actions.size();
      break;
    case PlayAction::Kind::Wait: break;
  }
  if (a.frames < 0) {
    int n = 0;
    while (!e.violation && n < kSettleLimit) {
      StepChecked(e);
      ++n;
      if (n >= 3 && (InvariantChecker::Settled(s) ||
                     (InvariantChecker::Accepting(s) && !s.gameData().canMove)))
        break;
    }
    a.frames = n;
  } else {
    for (int i = 0; i < a.frames && !e.violation; ++i) StepChecked(e);
  }
  e.actions.push_back(a);
  if (e.violation) return false;
  const std::optional<size_t> undone = std::exchange(e.undone, std::nullopt);
  if (undone && e.checkUndo && undoChecks_ < undoLimit_) {
    ++undoChecks_;
    ++report_.undos;
    return CheckUndo(e, *undone);
  }
  return true;
}

bool Explorer::SettleFully(Episode& e, int limit) {
  ExploreSession& s = *e.session;
  auto flying = [&] {
    auto* coins = s.gameData().coinElement.Get();
    Eng::SceneObject* counter = coins ? coins->target.Get() : nullptr;
    if (counter)
      for (Eng::Transform* c : counter->transform().children())
        if (c->gameObject().activeSelf()) return true;
    return false;
  };
  // The tiles too (a tapped one shakes for a while), as the player sees the board settle.
  Scripts::Elements::BoardRest rest;
  for (int n = 0; n < limit && !e.violation; ++n) {
    rest.Frame(s.level(), s.gameData().canMove);
    if (rest.AtRest(s.gameData().canMove, s.scene().delayedCalls().Count()) && InvariantChecker::Settled(s) &&
        !flying())
      return true;
    StepChecked(e);
  }
  return false;
}

bool Explorer::CheckUndo(Episode& e, size_t kept) {
  // Both boards are compared at rest: the undone one, and a fresh game's after the actions
  // before the undone move (at their moments).
  if (!SettleFully(e, kSettleLimit)) return !e.violation;
  const std::string undone = StateKey(*e.session, false);
  const int32_t undoneCoins = e.session->app().GetLevelData() ? e.session->app().GetLevelData()->Coins() : 0;
  const int32_t price = e.session->app().GetLevelData() ? std::max(0, e.session->app().GetLevelData()->hintPrice) : 0;
  // Hints bought after the undone move stay bought: each may have taken its price.
  const auto hints = std::count_if(e.hints.begin(), e.hints.end(), [kept](size_t at) { return at >= kept; });
  // One game at a time (the clock, the camera and the board's hooks are the process's
  // own): the walk ends here, and the fresh game is played after it.
  const int64_t frame = e.session->frame();
  e.session.reset();
  std::string replayed;
  int32_t replayedCoins = 0;
  {
    auto fresh = Start();
    if (!fresh->session->built()) return true;
    fresh->checkUndo = false;
    for (size_t i = 0; i < kept; ++i) {
      PlayAction a = e.actions[i];
      if (!Play(*fresh, a)) return true;  // a fault of its own, found on its own run
    }
    if (!SettleFully(*fresh, kSettleLimit)) return true;
    replayed = StateKey(*fresh->session, false);
    if (auto* data = fresh->session->app().GetLevelData()) replayedCoins = data->Coins();
  }
  if (undone.empty() || replayed.empty()) return true;
  bool coinsAgree = false;
  for (int64_t k = 0; k <= hints && !coinsAgree; ++k)
    coinsAgree = undoneCoins == std::max<int64_t>(0, replayedCoins - k * price);
  if (undone == replayed && coinsAgree) return true;
  e.violation = Violation{"undo-as-remaining-moves",
                          "after an undo the board differs from the one a fresh game reaches by playing the " +
                              std::to_string(kept) + " actions before the undone move",
                          frame};
  return false;
}

std::string Explorer::StateKey(ExploreSession& s, bool coins) {
  if (!InvariantChecker::Settled(s)) return {};
  auto* level = s.level();
  auto* grid = s.grid();
  auto* agent = s.agent();
  if (!level || !grid || !agent) return {};
  std::ostringstream k;
  auto cell = [&](const Eng::Vec3& p) {
    const Eng::Vec2i c = grid->PositionToCoord(p);
    k << c.x << ',' << c.y << ';';
  };
  cell(agent->transform().position());
  for (const auto& ref : level->obstacles) {
    const Obstacle* b = ref.Get();
    if (!b || !b->gameObject().activeInHierarchy()) {
      k << "gone;";
      continue;
    }
    k << (b->isFloor() ? 'F' : b->isDropInWater ? 'W' : 'B') << (s.gameData().selectedObstacle == b ? 's' : '-');
    cell(b->transform().position());
  }
  for (auto* action : level->gameObject().GetComponentsInChildren<Scripts::Elements::GridAction>(true)) {
    k << (action->isActivated ? 'a' : '-');
    if (auto* spikes = dynamic_cast<Scripts::Elements::SpikeGridAction*>(action)) k << (spikes->spikeOpen ? 'o' : 'c');
  }
  for (GridTile* t : level->gameObject().GetComponentsInChildren<GridTile>()) {
    const Eng::Vec3 p = t->transform().position();
    k << static_cast<int>(std::lround(p.x * 20)) << ' ' << static_cast<int>(std::lround(p.y * 20)) << ' '
      << static_cast<int>(std::lround(p.z * 20)) << '|';
  }
  if (auto* data = s.app().GetLevelData(); data && coins) k << 'c' << data->Coins();
  return k.str();
}

// Files a state the first time it is seen. Only a hash goes into seenStates_; the full key travels
// with the action list, as BreadthFirst compares it after replaying.
void Explorer::Note(Episode& e) {
  const std::string key = StateKey(*e.session);
  if (key.empty()) return;
  if (!seenStates_.insert(std::hash<std::string>{}(key)).second) return;
  ++report_.states;
  // The cap bounds memory. States beyond it are still counted and marked as seen, so they are not
  // queued later either.
  if (frontier_.size() < 20000) frontier_.push_back({e.actions, key});
}

void Explorer::RandomWalk(int maxActions) {
  auto e = Start();
  if (!e->session->built()) return;
  for (int i = 0; i < maxActions && !OutOfBudget(); ++i) {
    PlayAction a = Pick(*e->session);
    a.frames = PickFrames();
    if (!Play(*e, a)) {
      Found(std::move(e));
      return;
    }
    if (!e->session) return;  // an undo was checked against a fresh game: the walk is over
    Note(*e);
  }
}

void Explorer::BreadthFirst() {
  while (!frontier_.empty() && !OutOfBudget()) {
    std::vector<PlayAction> prefix = std::move(frontier_.front().first);
    const std::string key = std::move(frontier_.front().second);
    frontier_.pop_front();
    // What the state offers, read once; each child then needs a fresh game of its own.
    std::vector<PlayAction> children;
    {
      auto e = Start();
      if (!e->session->built()) return;
      e->checkUndo = false;  // the walk that found the state checked its undos
      bool ok = true;
      for (PlayAction a : prefix)
        if (!(ok = Play(*e, a))) break;
      if (!ok) {
        Found(std::move(e));
        continue;
      }
      // The same taps at the same moments give the same game.
      if (StateKey(*e->session) != key) {
        e->violation = Violation{"same-taps-same-outcome",
                                 "the same actions from a fresh start reached another board state the second time",
                                 e->session->frame()};
        Found(std::move(e));
        continue;
      }
      Offer o = Offers(*e->session);
      children = o.cells;
      children.insert(children.end(), o.blocks.begin(), o.blocks.end());
    }
    for (PlayAction child : children) {
      if (OutOfBudget()) return;
      auto e = Start();
      e->checkUndo = false;
      bool ok = true;
      for (PlayAction a : prefix)
        if (!(ok = Play(*e, a))) break;
      child.frames = -1;
      if (ok) ok = Play(*e, child);
      if (!ok) {
        Found(std::move(e));
        continue;
      }
      Note(*e);
    }
  }
}

ExploreReport Explorer::Run(const ExploreBudget& budget) {
  budget_ = budget;
  report_ = ExploreReport{};
  undoChecks_ = 0;
  report_.level = levelLabel_;
  start_ = std::chrono::steady_clock::now();
  // Half the budget walks at random, then the states it reached are expanded breadth
  // first; what remains goes back to walking.
  const ExploreBudget whole = budget_;
  budget_.actions = std::max<int64_t>(1, whole.actions / 2);
  budget_.seconds = whole.seconds > 0.0 ? whole.seconds / 2.0 : 0.0;
  while (!OutOfBudget()) RandomWalk(std::uniform_int_distribution<int>(20, 120)(rng_));
  budget_ = whole;
  BreadthFirst();
  while (!OutOfBudget()) RandomWalk(std::uniform_int_distribution<int>(20, 120)(rng_));
  report_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  return report_;
}

// --- replay and shrink

std::optional<Violation> Explorer::Replay(const std::string& levelFile, const std::string& dataFolder,
                                          const std::string& scriptText, const std::string& scriptName,
                                          std::string& error, int64_t* frames, bool undos) {
  std::vector<App::ScriptRunner::Command> commands;
  if (!App::ScriptRunner::Parse(scriptText, scriptName, commands, error)) return std::nullopt;
  std::vector<PlayAction> actions;
  const bool taps = undos && AsActions(commands, actions);
  std::optional<Violation> v;
  {
    ExploreSession s(levelFile, dataFolder, kGameSeed, std::move(commands), scriptName);
    if (!s.built()) {
      error = s.error();
      return std::nullopt;
    }
    InvariantChecker checker;
    int64_t n = 0;
    while (true) {
      s.Step();
      ++n;
      if ((v = checker.AfterFrame(s))) break;
      if (!s.RunScript()) break;
    }
    if (frames) *frames = n;
    if (!v && s.script().failed()) error = s.script().failure();
  }
  if (v || !error.empty()) return v;
  // An undo is checked against a second game, which a single run cannot see: a script made
  // of taps and pauses only is played again as the explorer's actions, each undo compared.
  if (!taps) return v;
  Explorer again(levelFile, levelFile, dataFolder, 0);
  again.undoLimit_ = std::numeric_limits<int>::max();
  return again.UndosOf(actions);
}

bool Explorer::AsActions(const std::vector<App::ScriptRunner::Command>& commands, std::vector<PlayAction>& out) {
  out.clear();
  for (size_t i = 0; i < commands.size(); ++i) {
    const auto& c = commands[i];
    // A tap is three commands: press, one frame held, release at the same place.
    const bool tap = c.op == "press" || c.op == "tapcell-press";
    if (tap) {
      if (i + 2 >= commands.size() || commands[i + 1].op != "frames" || commands[i + 1].frames != 1 ||
          commands[i + 2].op != (c.op == "press" ? "release" : "release-last"))
        return false;
      PlayAction a;
      a.kind = c.op == "press" ? PlayAction::Kind::Point : PlayAction::Kind::Cell;
      a.point = c.point;
      a.cell = c.cell;
      out.push_back(a);
      i += 2;
    } else if (c.op == "frames") {
      if (out.empty()) out.push_back(PlayAction{});
      out.back().frames += static_cast<int>(c.frames);
    } else {
      return false;
    }
  }
  return true;
}

std::optional<Violation> Explorer::UndosOf(const std::vector<PlayAction>& actions) {
  // Each undo's check ends the game it was made in: the actions up to it are played again
  // (its own undo not checked twice) and the script goes on from there.
  size_t checkedUpTo = 0;
  while (true) {
    auto e = Start();
    if (!e->session->built()) return std::nullopt;
    bool ended = false;
    for (size_t i = 0; i < actions.size(); ++i) {
      e->checkUndo = i >= checkedUpTo;
      PlayAction a = actions[i];
      if (!Play(*e, a)) return e->violation;
      if (!e->session) {
        checkedUpTo = i + 1;
        ended = true;
        break;
      }
    }
    if (!ended) return std::nullopt;
  }
}

bool Explorer::Reproduces(const std::vector<PlayAction>& actions, const std::string& invariant) {
  std::string error;
  int64_t frames = 0;
  auto v = Replay(levelFile_, dataFolder_, PlayScript({}, actions), "shrink", error, &frames, false);
  report_.frames += frames;
  ++report_.runs;
  return v && v->invariant == invariant;
}

// Expects a list that already reproduces the break. A candidate replaces the list only after its
// own replay broke the same invariant, so stopping at a limit at any moment still leaves a list
// that works.
std::vector<PlayAction> Explorer::Shrink(std::vector<PlayAction> actions, const std::string& invariant) {
  const auto begin = std::chrono::steady_clock::now();
  int replays = 0;
  auto spent = [&] {
    return replays >= kMaxShrinkReplays ||
           std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() > kMaxShrinkSeconds;
  };
  auto test = [&](const std::vector<PlayAction>& candidate) {
    ++replays;
    return Reproduces(candidate, invariant);
  };
  // Delta debugging over the actions: drop chunks while the same invariant still breaks.
  size_t n = 2;
  // With 8 actions and n = 2 it tries leaving out the first four, then the last four. If neither
  // still breaks, n doubles and pairs are tried, then single actions; when no single action can
  // go, the loop ends.
  while (actions.size() >= 2 && !spent()) {
    // Rounded up so that n chunks cover the list: 5 actions in 2 parts give chunks of 3 and 2, and
    // the min below cuts the last chunk at the end of the list.
    const size_t chunk = (actions.size() + n - 1) / n;
    bool reduced = false;
    for (size_t start = 0; start < actions.size() && !spent(); start += chunk) {
      std::vector<PlayAction> candidate(actions.begin(), actions.begin() + static_cast<long>(start));
      candidate.insert(candidate.end(), actions.begin() + static_cast<long>(std::min(actions.size(), start + chunk)),
                       actions.end());
      if (!candidate.empty() && test(candidate)) {
        actions = std::move(candidate);
        // One part fewer keeps the chunk size about the same for the shorter list: after dropping
        // 2 of 8 actions at n = 4, 6 actions at n = 3 still make chunks of 2.
        n = std::max<size_t>(n - 1, 2);
        reduced = true;
        break;
      }
    }
    if (!reduced) {
      if (n >= actions.size()) break;
      n = std::min(actions.size(), n * 2);
    }
  }
  // A tap that only let time pass becomes a pause of the same length (its press held a frame).
  for (size_t i = 0; i < actions.size() && !spent(); ++i) {
    if (actions[i].kind == PlayAction::Kind::Wait) continue;
    std::vector<PlayAction> candidate = actions;
    candidate[i] = PlayAction{};
    candidate[i].frames = actions[i].frames + 1;
    if (test(candidate)) actions = std::move(candidate);
  }
  // Then the pauses: as short as they may be.
  for (size_t i = 0; i < actions.size() && !spent(); ++i) {
    // Zero is tried first, then up to five halvings: 40 can go to 20, 10, 5, 2 and 1. A failed
    // zero still allows halving, but the first failed halving ends it, as the next try would be
    // the same candidate. Waits after taps are shortened here as well.
    for (int tries = 0; tries < 6 && actions[i].frames > 0 && !spent(); ++tries) {
      std::vector<PlayAction> candidate = actions;
      candidate[i].frames = tries == 0 ? 0 : actions[i].frames / 2;
      if (test(candidate)) actions = std::move(candidate);
      else if (tries > 0) break;
    }
  }
  return Merged(std::move(actions));
}

// A tap with 5 frames followed by waits of 10 and 3 becomes one tap with 18. A wait at the very
// start has nothing before it and stays, unless it is zero frames long.
std::vector<PlayAction> Explorer::Merged(std::vector<PlayAction> actions) {
  // Pauses join the action before them: "frames a" then "frames b" is "frames a+b".
  std::vector<PlayAction> out;
  for (PlayAction& a : actions) {
    if (a.kind == PlayAction::Kind::Wait && !out.empty()) {
      out.back().frames += a.frames;
      continue;
    }
    if (a.kind == PlayAction::Kind::Wait && a.frames == 0) continue;
    out.push_back(std::move(a));
  }
  return out;
}

std::vector<std::string> Explorer::ScriptHeader(const Violation& v, const std::string& note) const {
  return {
      "vantrel-explore: the invariant \"" + v.invariant + "\" broke: " + v.detail,
      "level: " + levelLabel_,
      note,
      "Replay with the invariants checked after every frame:",
      "  build/vantrel-explore --replay THIS_FILE",
      "or watch it play: build/vantrel --headless --level " + levelLabel_ + " --data-dir $(mktemp -d) --script THIS_FILE",
  };
}

void Explorer::Found(std::unique_ptr<Episode> e) {
  // One game at a time: the camera, the board's hooks and the clock are the process's own.
  const Violation v = *e->violation;
  const std::vector<PlayAction> actions = std::move(e->actions);
  e.reset();
  if (!brokenInvariants_.insert(v.invariant).second) {
    for (Finding& f : report_.findings)
      if (f.violation.invariant == v.invariant) ++f.seen;
    return;
  }
  Finding f;
  f.violation = v;
  f.originalActions = static_cast<int64_t>(actions.size());
  // Two runs that differ are not one run that breaks: that one is kept as it was played.
  const bool twoRuns = v.invariant == "same-taps-same-outcome" || v.invariant == "undo-as-remaining-moves";
  f.reproduced = !twoRuns && Reproduces(actions, v.invariant);
  f.actions = f.reproduced ? Shrink(actions, v.invariant) : actions;
  // The detail of the shrunk run, which may name other cells than the first one.
  if (f.reproduced) {
    std::string error;
    if (auto again = Replay(levelFile_, dataFolder_, PlayScript({}, f.actions), "shrunk", error, nullptr, false)) f.violation = *again;
  }
  const std::string note = twoRuns ? "explorer seed " + std::to_string(seed_) +
                                         ": played twice from a fresh start, the second run ended elsewhere"
                          : f.reproduced ? "explorer seed " + std::to_string(seed_) + ": " +
                                              std::to_string(actions.size()) + " actions shrunk to " +
                                              std::to_string(f.actions.size())
                                        : "explorer seed " + std::to_string(seed_) +
                                              ": NOT reproduced by replaying the script (the run as played)";
  f.script = PlayScript(ScriptHeader(f.violation, note), f.actions);
  report_.findings.push_back(std::move(f));
}

}  // namespace Vantrel::Explore
