#pragma once
// One cell of the tile-grid path finder: its walkability, place and the search's working
// values (costs in tenths of a cell, the best predecessor, the slot in the open set).
#include <cstdint>

#include "engine/core/Math.h"

namespace Vantrel::Scripts::A_Star {

class Node {
 public:
  Node() = default;
  Node(bool walkable, const Eng::Vec3& worldPoint, int32_t x, int32_t y)
      : Walkable(walkable), GridX(x), GridY(y), WorldPoint(worldPoint) {}

  bool Walkable = false;
  int32_t GridX = 0;
  int32_t GridY = 0;
  Eng::Vec3 WorldPoint{0.0f};
  Node* parent = nullptr;
  int32_t HCost = 0;
  int32_t GCost = 0;
  int32_t heapIndex = 0;
  // The search that closed this node (PathFinding numbers its searches from 1): a closed
  // set that costs nothing to empty.
  uint32_t closedBy = 0;

  int32_t FCost() const { return HCost + GCost; }
  int32_t HeapIndex() const { return heapIndex; }
  void SetHeapIndex(int32_t i) { heapIndex = i; }

  // Positive when this node should leave the open set first: lower total cost, then
  // lower estimate to the end.
  int32_t CompareTo(const Node& nodeToCompare) const {
    const int32_t f = FCost(), otherF = nodeToCompare.FCost();
    if (f != otherF) return f < otherF ? 1 : -1;
    return Sign(nodeToCompare.HCost - HCost);
  }

 private:
  static int32_t Sign(int32_t v) { return (v > 0) - (v < 0); }
};

}  // namespace Vantrel::Scripts::A_Star
