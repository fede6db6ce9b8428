#pragma once
// Physics layers the board uses. The navigation graph treats Ground and SelectedBlock as
// floor (an unusable tile is neither floor nor obstacle: no ground) and Default and Block
// as obstacles, so a block at rest shuts its cell, a selected
// block does not, and a spike cell moved between Default (spikes up) and SelectedBlock
// (spikes down) shuts and opens its cell.
#include "engine/physics/Physics.h"

namespace Vantrel::Board {

constexpr int kDefaultLayer = 0;
constexpr int kBlockLayer = 6;          // a block at rest
constexpr int kGroundLayer = 7;         // tiles
constexpr int kSelectedBlockLayer = 8;  // a selected block; a spike cell while its spikes are down
// The character: on the engine's ignore-ray-cast layer, so that neither a tap nor the
// downward rays of the tile checks stop at it, and never found by tile look-ups.
constexpr int kPlayerLayer = Eng::Layers::IgnoreRaycast;
constexpr int kWaterLayer = 10;         // the water plane: hit by nothing of the board
// A block's sight body: it stops the guards' view while the block stands, is chosen or
// slides (the block's own collider is off while it is chosen, so that its cell opens for the
// push and taps reach the tiles round it). Neither floor nor obstacle to the walking graph,
// no tile to the look-ups, and out of the main camera's layers, so no tap ever lands on it.
constexpr int kScreenLayer = 12;
// An unusable tile (`#`): found by the tile look-ups but no ground to the walking graph, so
// nobody walks onto it and no block is pushed onto it.
constexpr int kUnusableTileLayer = 11;

// Layers searched for tile colliders (the grid's walkableLayer).
constexpr Eng::LayerMask kTileMask = Eng::Layers::Mask(kGroundLayer) | Eng::Layers::Mask(kBlockLayer) |
                                     Eng::Layers::Mask(kSelectedBlockLayer) | Eng::Layers::Mask(kUnusableTileLayer);
// The navigation graph's ground and obstacle layers.
constexpr Eng::LayerMask kNavGroundMask = Eng::Layers::Mask(kGroundLayer) | Eng::Layers::Mask(kSelectedBlockLayer);
constexpr Eng::LayerMask kNavObstacleMask = Eng::Layers::Mask(kDefaultLayer) | Eng::Layers::Mask(kBlockLayer);

}  // namespace Vantrel::Board
