#include "game/board/BoardState.h"

#include <cmath>
#include <cstdio>
#include <deque>
#include <sstream>

#include "engine/nav/Pathfinder.h"
#include "engine/nav/Seeker.h"
#include "engine/physics/Physics.h"
#include "framework/Framework.h"
#include "game/agent/AStarAI.h"
#include "game/agent/AStarElement.h"
#include "game/agent/FieldOfView.h"
#include "game/board/GridAction.h"
#include "game/board/GridElements.h"
#include "game/board/GridTile.h"
#include "game/board/LevelElement.h"
#include "game/board/Obstacle.h"

namespace Vantrel::Scripts::Elements {
namespace {

// Positions to a quarter of a unit, turns to 5 degrees: a piece at rest stands exactly on
// its place, so these never fall on a rounding edge.
long Quarter(float v) { return std::lround(v * 4.0f); }
long Turn(float degrees) { return std::lround(std::fmod(degrees + 720.0f, 360.0f) / 5.0f) % 72; }

void Put(std::ostringstream& out, const Eng::Vec3& p) { out << Quarter(p.x) << ',' << Quarter(p.y) << ',' << Quarter(p.z); }

// A plate changes the board when the character walks onto it (not only when it stops
// there) if it has a trigger and can still act.
bool PressedInPassing(GridAction& plate) {
  if (!plate.gameObject().activeInHierarchy()) return false;
  if (plate.isActivated && !dynamic_cast<const SpikeGridAction*>(&plate)) return false;
  for (Eng::Collider* c : CollidersUnder(plate.gameObject()))
    if (c->isTrigger) return true;
  return false;
}

}  // namespace

std::string BoardState::KeyText(uint64_t key) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(key));
  return text;
}

BoardState BoardState::Read(const ProjectUtility::Engine::Editable::DataRelated::GameData& gd) {
  BoardState s;
  LevelElement* level = gd.currentLevelElement.Get();
  GridElements* grid = level ? level->gridElements.Get() : nullptr;
  A_Star::AStarElement* keeper = gd.aStarElement.Get();
  A_Star::AStarAI* agent = level ? level->aStarAI.Get() : nullptr;
  if (!level || !grid || !keeper || !agent) return s;
  const Eng::GridGraph& graph = keeper->pathfinder().graph();
  if (graph.empty()) return s;
  const size_t nodeCount = graph.nodes().size();
  auto nodeAt = [&](const Eng::Vec3& p) {
    const Eng::Vec2i c = graph.ClampedCell(p);
    return c.y * graph.width() + c.x;
  };

  // The configuration: every block, tile, plate and spike, in the board's own order.
  std::ostringstream b;
  b << "v1";
  // A block at rest closes its cell, chosen for a push or not (choosing it opens the cell
  // to the push's path, but that is no walk).
  std::vector<char> blocked(nodeCount, 0);
  for (Obstacle* o : level->gameObject().GetComponentsInChildren<Obstacle>(true)) {
    const bool active = o->gameObject().activeInHierarchy();
    b << "|b" << active << o->isDropInWater << o->isFloor() << ':';
    Put(b, o->transform().position());
    if (active && !o->isDropInWater && !o->isFloor()) blocked[static_cast<size_t>(nodeAt(o->transform().position()))] = 1;
  }
  s.tileOf.assign(nodeCount, Eng::Vec2i(-1, -1));
  s.special.assign(nodeCount, 0);
  s.watched.assign(nodeCount, 0);
  for (GridTile* t : level->gameObject().GetComponentsInChildren<GridTile>(true)) {
    if (dynamic_cast<Obstacle*>(t)) continue;
    const bool active = t->gameObject().activeInHierarchy();
    b << "|t" << active << static_cast<int>(t->gridType) << ':';
    Put(b, t->transform().position());
    b << ',' << Turn(t->transform().eulerAngles().y);
    Eng::SceneObject* star = t->starObj.Get();
    if (star) b << '*' << star->activeInHierarchy();
    if (!active) continue;
    const int node = nodeAt(t->transform().position());
    s.tileOf[static_cast<size_t>(node)] = t->currentGridIndex;
    GridAction* plate = t->gridAction.Get();
    if (t->gridType == GridType::Target || (star && star->activeInHierarchy()) || (plate && PressedInPassing(*plate)))
      s.special[static_cast<size_t>(node)] = 1;
  }
  // A block that has become floor is a tile too.
  for (Obstacle* o : level->gameObject().GetComponentsInChildren<Obstacle>(false))
    if (o->isFloor()) s.tileOf[static_cast<size_t>(nodeAt(o->transform().position()))] = o->currentGridIndex;
  for (GridAction* a : level->gameObject().GetComponentsInChildren<GridAction>(true)) {
    b << "|s" << a->isActivated;
    // Where the character stands on a part that is still to slide or turn decides where
    // the part takes it: each of its cells is a place of its own.
    Eng::SceneObject* part = nullptr;
    if (auto* slide = dynamic_cast<MoveGridAction*>(a)) part = slide->target.Get();
    if (auto* turn = dynamic_cast<RotateGridAction*>(a)) part = turn->target.Get();
    if (part && !a->isActivated && a->gameObject().activeInHierarchy())
      for (GridTile* t : part->GetComponentsInChildren<GridTile>(false))
        s.special[static_cast<size_t>(nodeAt(t->transform().position()))] = 1;
    if (auto* spikes = dynamic_cast<SpikeGridAction*>(a)) {
      b << spikes->spikeOpen;
      if (Eng::SceneObject* obj = spikes->spikeObj.Get()) {
        b << ':';
        Put(b, obj->transform().position());
      }
    }
  }
  s.board = b.str();

  // Cells under a cone, as the game draws it now.
  for (auto* fov : level->gameObject().GetComponentsInChildren<LineOfSight::FieldOfView>()) {
    std::vector<Eng::Vec2> fan;
    const Eng::Vec3 eye = fov->transform().position();
    fan.emplace_back(eye.x, eye.z);
    for (const Eng::Vec3& p : fov->fanPoints()) fan.emplace_back(p.x, p.z);
    for (const Eng::GridNode& n : graph.nodes())
      if (n.walkable && Eng::Math::InsidePolygon({n.position.x, n.position.z}, fan)) s.watched[static_cast<size_t>(n.index)] = 1;
  }

  // The regions: walkable nodes joined by steps the character may take, split at the
  // special and the watched cells.
  const Eng::TagMask tags = agent->seeker ? agent->seeker->traversableTags : Eng::kAllTags;
  s.regionOf.assign(nodeCount, -1);
  std::vector<int> smallest;
  std::deque<int> queue;
  int next[8];
  for (const Eng::GridNode& start : graph.nodes()) {
    const size_t i = static_cast<size_t>(start.index);
    if (!start.walkable || blocked[i] || s.regionOf[i] >= 0 || s.special[i] || s.watched[i]) continue;
    const int region = s.regionCount++;
    smallest.push_back(start.index);
    s.regionOf[i] = region;
    queue.push_back(start.index);
    while (!queue.empty()) {
      const Eng::GridNode& n = graph.nodes()[static_cast<size_t>(queue.front())];
      queue.pop_front();
      const int count = graph.Neighbours(n, tags, next);
      for (int k = 0; k < count; ++k) {
        const size_t m = static_cast<size_t>(next[k]);
        if (blocked[m] || s.regionOf[m] >= 0 || s.special[m] || s.watched[m]) continue;
        s.regionOf[m] = region;
        queue.push_back(next[k]);
      }
    }
  }

  GridTile* under = gd.currentTile.Get();
  s.cell = under ? under->currentGridIndex : Eng::Vec2i(-1, -1);
  s.characterNode = nodeAt(agent->transform().position());
  s.characterRegion = s.regionOf[static_cast<size_t>(s.characterNode)];
  // The region is named by its first node (the regions are numbered in node order); on a
  // cell that changes the board, the character's own cell is its region.
  std::ostringstream k;
  k << s.board << "|r";
  if (s.characterRegion >= 0) k << smallest[static_cast<size_t>(s.characterRegion)];
  else k << 'c' << s.characterNode;
  const std::string text = k.str();
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  s.key = h;
  s.valid = true;
  return s;
}

}  // namespace Vantrel::Scripts::Elements
