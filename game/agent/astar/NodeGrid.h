#pragma once
// What the tile-grid search needs of a grid of nodes. The board's grid controller and the
// stand-alone grid builder both offer it, so one search serves either.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "game/agent/astar/Node.h"

namespace Vantrel::Scripts::A_Star {

class NodeGrid {
 public:
  virtual ~NodeGrid() = default;
  // The node of the cell under a world point; null when the grid holds no node there.
  virtual Node* GetNodeFromWorldPosition(const Eng::Vec3& worldPosition) = 0;
  // The cells around `node` in the grid's fixed order (the search's ties follow it),
  // appended to `out` after clearing it.
  virtual void GetNeighbours(const Node& node, std::vector<Node*>& out) = 0;
  virtual int32_t MaxSize() const = 0;
  // The last path traced, end first (for drawing aids).
  virtual void SetPath(std::vector<Node*> path) = 0;

  std::vector<Node*> GetNeighbours(const Node& node) {
    std::vector<Node*> out;
    GetNeighbours(node, out);
    return out;
  }
};

// A plain [columns, rows] array of nodes with the neighbour order both grids use:
// dx = -1, 0, 1 outer, dy = -1, 0, 1 inner, the centre skipped and, without diagonal
// movement, the four corners too.
class NodeArray {
 public:
  void Resize(int32_t columns, int32_t rows) {
    columns_ = columns > 0 ? columns : 0;
    rows_ = rows > 0 ? rows : 0;
    nodes_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), Node());
  }
  int32_t columns() const { return columns_; }
  int32_t rows() const { return rows_; }
  int32_t size() const { return columns_ * rows_; }
  bool InBounds(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < columns_ && y < rows_; }
  Node* At(int32_t x, int32_t y) { return InBounds(x, y) ? &nodes_[Index(x, y)] : nullptr; }
  const Node* At(int32_t x, int32_t y) const { return InBounds(x, y) ? &nodes_[Index(x, y)] : nullptr; }
  Node& operator()(int32_t x, int32_t y) { return nodes_[Index(x, y)]; }

  void Neighbours(const Node& node, bool allowDiagonal, std::vector<Node*>& out) {
    out.clear();
    const int32_t x = node.GridX, y = node.GridY;
    if (x > 0 && y > 0 && x < columns_ - 1 && y < rows_ - 1) {
      // Away from the edges every neighbour is there: straight from the array, in the
      // same order as below (the search's ties depend on it).
      Node* c = &nodes_[Index(x, y)];
      const ptrdiff_t col = rows_;
      if (allowDiagonal) {
        out.insert(out.end(), {c - col - 1, c - col, c - col + 1, c - 1, c + 1, c + col - 1, c + col, c + col + 1});
      } else {
        out.insert(out.end(), {c - col, c - 1, c + 1, c + col});
      }
      return;
    }
    for (int32_t dx = -1; dx <= 1; ++dx)
      for (int32_t dy = -1; dy <= 1; ++dy) {
        if (dx == 0 && dy == 0) continue;
        if (!allowDiagonal && dx != 0 && dy != 0) continue;
        if (Node* n = At(node.GridX + dx, node.GridY + dy)) out.push_back(n);
      }
  }

 private:
  size_t Index(int32_t x, int32_t y) const { return static_cast<size_t>(x) * static_cast<size_t>(rows_) + static_cast<size_t>(y); }
  int32_t columns_ = 0;
  int32_t rows_ = 0;
  std::vector<Node> nodes_;
};

}  // namespace Vantrel::Scripts::A_Star
