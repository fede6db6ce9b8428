#pragma once
// A binary heap of fixed capacity over items that know their own slot (HeapIndex) and how
// they rank (CompareTo: positive when the item should come out first). The item that ranks
// highest sits at index 0. Items are held by pointer; the heap owns none of them.
#include <cstdint>
#include <vector>

namespace Vantrel::Scripts::A_Star {

template <class T>
class Heap {
 public:
  explicit Heap(int32_t MaxHeapSize) : items(static_cast<size_t>(MaxHeapSize > 0 ? MaxHeapSize : 0), nullptr) {}

  std::vector<T*> items;
  int32_t currentItemCount = 0;

  int32_t Count() const { return currentItemCount; }
  int32_t Capacity() const { return static_cast<int32_t>(items.size()); }

  // False when the heap is full (the item is not added).
  bool Add(T* item) {
    if (currentItemCount >= Capacity()) return false;
    item->SetHeapIndex(currentItemCount);
    items[static_cast<size_t>(currentItemCount)] = item;
    SortUp(item);
    ++currentItemCount;
    return true;
  }

  // The highest-ranking item, or null when the heap is empty.
  T* RemoveFirstItem() {
    if (currentItemCount == 0) return nullptr;
    T* first = items[0];
    --currentItemCount;
    items[0] = items[static_cast<size_t>(currentItemCount)];
    items[static_cast<size_t>(currentItemCount)] = nullptr;
    if (currentItemCount > 0) {
      items[0]->SetHeapIndex(0);
      SortDown(items[0]);
    }
    return first;
  }

  // An item keeps its last slot number after it leaves (or from an earlier heap), so the
  // slot is checked against the live part of the array.
  bool Contains(const T* item) const {
    const int32_t i = item->HeapIndex();
    return i >= 0 && i < currentItemCount && items[static_cast<size_t>(i)] == item;
  }

  // Costs only fall while an item is in the heap, so it can only move up.
  void UpdateItem(T* item) { SortUp(item); }

  void SortDown(T* item) {
    while (true) {
      const int32_t left = item->HeapIndex() * 2 + 1;
      const int32_t right = left + 1;
      if (left >= currentItemCount) return;
      int32_t swapIndex = left;
      if (right < currentItemCount && items[static_cast<size_t>(left)]->CompareTo(*items[static_cast<size_t>(right)]) < 0)
        swapIndex = right;
      if (item->CompareTo(*items[static_cast<size_t>(swapIndex)]) < 0) Swap(item, items[static_cast<size_t>(swapIndex)]);
      else return;
    }
  }

  void SortUp(T* item) {
    while (item->HeapIndex() > 0) {
      T* parentItem = items[static_cast<size_t>((item->HeapIndex() - 1) / 2)];
      if (item->CompareTo(*parentItem) > 0) Swap(item, parentItem);
      else return;
    }
  }

  void Swap(T* itemA, T* itemB) {
    items[static_cast<size_t>(itemA->HeapIndex())] = itemB;
    items[static_cast<size_t>(itemB->HeapIndex())] = itemA;
    const int32_t a = itemA->HeapIndex();
    itemA->SetHeapIndex(itemB->HeapIndex());
    itemB->SetHeapIndex(a);
  }

  void Clear() {
    for (int32_t i = 0; i < currentItemCount; ++i) items[static_cast<size_t>(i)] = nullptr;
    currentItemCount = 0;
  }
};

}  // namespace Vantrel::Scripts::A_Star
