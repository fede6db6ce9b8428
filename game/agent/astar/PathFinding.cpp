/*
 * Finds walkable routes over a node grid with A* and hands them to the request manager.
 * StartFindPath launches the FindPath routine, which runs Search in one go, waits a frame, then
 * reports the waypoints and the success flag. Search turns both world points into nodes, swaps a
 * blocked end for a walkable one, expands nodes through the open heap and has RetracePath follow
 * the parent links back. Costs and parents are stored in the grid's own nodes, so two searches
 * over one grid must not interleave; Search contains no wait for that reason to matter.
 */
#include "game/agent/astar/PathFinding.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/agent/astar/Heap.h"
#include "game/agent/astar/PathRequestManager.h"

namespace Vantrel::Scripts::A_Star {

void PathFinding::Awake() { RequestManager = gameObject().GetComponent<PathRequestManager>(); }

NodeGrid* PathFinding::grid() {
  // The cached pointer is used only while its owner's life token holds; after that it is dropped
  // without being read and the components are looked through again.
  if (grid_ && !gridLife_.expired()) return grid_;
  grid_ = nullptr;
  // Looked up when first needed: the grid may be added to the object after this component.
  for (const auto& c : gameObject().components())
    if (auto* g = dynamic_cast<NodeGrid*>(c.get()); g && c->IsAlive()) {
      SetGrid(g, c.get());
      return grid_;
    }
  return nullptr;
}

void PathFinding::SetGrid(NodeGrid* g, const Eng::Lifetime* owner) {
  grid_ = g;
  // With no owner the token is empty and counts as expired, so the next grid() call goes back to
  // the lookup.
  gridLife_ = owner ? owner->LifeToken() : std::weak_ptr<void>();
}

void PathFinding::StartFindPath(const Eng::Vec3& StartPos, const Eng::Vec3& TargetPos) {
  StartRoutine(FindPath(StartPos, TargetPos));
}

// The points are taken by value because the routine outlives the call that started it.
Eng::Routine PathFinding::FindPath(Eng::Vec3 startPos, Eng::Vec3 endPos) {
  std::vector<Eng::Vec3> waypoints;
  const bool success = Search(startPos, endPos, waypoints);
  co_await Eng::NextFrame{};
  if (!RequestManager) RequestManager = gameObject().GetComponent<PathRequestManager>();
  // Failures are reported too: the manager starts no further request until this call arrives.
  if (PathRequestManager* manager = RequestManager.Get()) manager->FinishedProcessingPath(waypoints, success);
}

bool PathFinding::Search(const Eng::Vec3& startPos, const Eng::Vec3& endPos, std::vector<Eng::Vec3>& waypoints) {
  waypoints.clear();
  NodeGrid* g = grid();
  if (!g) return false;
  const auto started = std::chrono::steady_clock::now();
  Node* startNode = g->GetNodeFromWorldPosition(startPos);
  Node* endNode = g->GetNodeFromWorldPosition(endPos);
  if (!startNode || !endNode) return false;
  if (!endNode->Walkable) {
    Eng::Log::Error("End Node NOT Walkable");
    endNode = FindNearestNode(endNode);
    if (!endNode) return false;
    std::ostringstream line;
    line << endNode->GridX << "endNode" << endNode->GridY;
    Eng::Log::Info(line.str());
  }
  // A blocked start gets no substitute, unlike the end.
  if (!startNode->Walkable || !endNode->Walkable) return false;

  bool success = false;
  Heap<Node>& open = open_;
  // A node is in the heap at most once, so room for MaxSize() nodes keeps Add from finding it
  // full.
  if (open.Capacity() < g->MaxSize()) open = Heap<Node>(std::max(1, g->MaxSize()));
  open.Clear();
  const uint32_t search = ++search_;
  startNode->GCost = 0;
  startNode->HCost = GetDistance(*startNode, *endNode);
  startNode->parent = nullptr;
  open.Add(startNode);
  while (open.Count() > 0) {
    Node* current = open.RemoveFirstItem();
    current->closedBy = search;
    // Tested on removal, not on first sight, since a cheaper way to the end may turn up while it
    // waits in the heap.
    if (current == endNode) {
      success = true;
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
      std::ostringstream line;
      line << "Path found in = " << ms << " ms";
      Eng::Log::Info(line.str());
      break;
    }
    g->GetNeighbours(*current, neighbours_);
    for (Node* neighbour : neighbours_) {
      if (!neighbour->Walkable || neighbour->closedBy == search) continue;
      const int32_t newCost = current->GCost + GetDistance(*current, *neighbour);
      const bool inOpen = open.Contains(neighbour);
      // A node outside the heap may carry a GCost from an earlier search, so it is overwritten
      // whatever its value. One inside changes only for a strictly lower cost; on a tie the first
      // parent stays.
      if (newCost < neighbour->GCost || !inOpen) {
        neighbour->GCost = newCost;
        neighbour->HCost = GetDistance(*neighbour, *endNode);
        neighbour->parent = current;
        if (!inOpen) open.Add(neighbour);
        else open.UpdateItem(neighbour);
      }
    }
  }
  if (success) waypoints = RetracePath(startNode, endNode);
  return success;
}

Node* PathFinding::FindNearestNode(Node* endNode) {
  NodeGrid* g = grid();
  if (!g || !endNode) return nullptr;
  std::vector<Node*> list = g->GetNeighbours(*endNode);
  for (const Node* n : list) {
    std::ostringstream line;
    line << n->GridX << "x" << n->GridY << "y" << (n->Walkable ? "True" : "False");
    Eng::Log::Info(line.str());
  }
  // Breadth first over neighbour lists. A node met again would only repeat what its first
  // visit added, so each is taken once; the walk then ends on a board with no walkable node.
  std::unordered_set<const Node*> seen(list.begin(), list.end());
  seen.insert(endNode);
  std::vector<Node*> more;
  // Indexed because the list grows inside the loop and push_back may move its storage.
  for (size_t i = 0; i < list.size(); ++i) {
    Node* candidate = list[i];
    if (candidate->Walkable) return candidate;
    g->GetNeighbours(*candidate, more);
    for (Node* n : more)
      if (seen.insert(n).second) list.push_back(n);
  }
  return nullptr;
}

std::vector<Eng::Vec3> PathFinding::RetracePath(Node* startNode, Node* endNode) {
  std::vector<Node*> nodes;
  // The start node is left out, so the first waypoint is the cell after it.
  for (Node* current = endNode; current && current != startNode; current = current->parent) nodes.push_back(current);
  std::vector<Eng::Vec3> waypoints;
  if (nodes.empty()) {
    // Start and end on one node: the one waypoint is that node, so a follower still
    // has somewhere to walk to.
    if (endNode) waypoints.push_back(endNode->WorldPoint);
  } else {
    waypoints = SimplifyPath(nodes);
    std::reverse(waypoints.begin(), waypoints.end());
  }
  // Comes after SimplifyPath because the move gives the nodes away.
  if (NodeGrid* g = grid()) g->SetPath(std::move(nodes));
  return waypoints;
}

std::vector<Eng::Vec3> PathFinding::SimplifyPath(const std::vector<Node*>& Path) {
  std::vector<Eng::Vec3> out;
  if (Path.empty()) return out;
  out.reserve(Path.size());
  // Straight runs are not merged: cells (3,0), (2,0), (1,0) give three points.
  for (size_t i = 1; i < Path.size(); ++i)
    if (Path[i - 1]->GridX != Path[i]->GridX || Path[i - 1]->GridY != Path[i]->GridY)
      out.push_back(Path[i - 1]->WorldPoint);
  out.push_back(Path.back()->WorldPoint);
  return out;
}

// Diagonal steps cost 14 and straight ones 10: dx = 3, dy = 1 gives 14 + 20 = 34. Where diagonals
// are barred the real cost is 40, so the estimate never exceeds it.
int32_t PathFinding::GetDistance(const Node& NodeA, const Node& NodeB) {
  const int32_t dx = std::abs(NodeA.GridX - NodeB.GridX);
  const int32_t dy = std::abs(NodeA.GridY - NodeB.GridY);
  if (dx > dy) return 14 * dy + 10 * (dx - dy);
  return 14 * dx + 10 * (dy - dx);
}

}  // namespace Vantrel::Scripts::A_Star
