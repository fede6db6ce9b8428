#pragma once
#include <cstdint>
// How the board's pieces look: every mesh, material and effect of a tile, the water, the
// character, the boat and the markers is made here, so the look can be refined in one
// place. Tiles carry two material slots: 0 the sides, 1 the top (the blink colour).
#include "engine/anim/AnimatorController.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "game/board/LevelFile.h"

namespace Vantrel::Board::Look {

// A tile's mesh and materials. `top` is the tile's own colour; the pillar reaches `depth`
// below its top so raised tiles stand on the board. A tile `height` above the board, on a
// board of `step`-high steps, shows a dark contour line on its sides at every step below its
// top (none when either is 0).
void Tile(Eng::SceneObject& tile, float tileSize, float depth, const Eng::Vec4& top, float height = 0.0f,
          float step = 0.0f);
// The top colour of the tile at (x, y): a checker of the two tones, a shade darker for every
// step the tile stands below the board's highest tiles; the target and unusable tiles in their
// own colours.
Eng::Vec4 TileTop(const Levels::LevelDesc& level, int x, int y);
void Water(Eng::SceneObject& water, const Levels::LevelDesc& level);
void TapEffect(Eng::SceneObject& fx);
// Rings spreading on the water where a tap found no tile.
void WaterRipple(Eng::SceneObject& fx);
void Highlight(Eng::SceneObject& marker, float tileSize);
void DirectionArrow(Eng::SceneObject& arrow, float tileSize);
void Star(Eng::SceneObject& star);
// The swirl lying on a tile that turns the view (the rotate hint names it).
void TurnMark(Eng::SceneObject& mark, float tileSize);
// The red cross of a tap that has no way (its sprite; the mark's motion is NoWayMark's).
Eng::SpriteRenderer& NoWayCross(Eng::SceneObject& mark, float tileSize);
void TargetFlag(Eng::SceneObject& flag);
void CharacterNormal(Eng::SceneObject& model);
void CharacterPush(Eng::SceneObject& model);
void DeathSkull(Eng::SceneObject& fx);
// One confetti cannon of the win: a burst of spinning paper squares thrown up along the
// object's up axis, falling and fluttering out when the object is shown.
void Confetti(Eng::SceneObject& fx, uint32_t seed);
void Boat(Eng::SceneObject& boat);
// The bouncing arrow that points down at the target.
void TargetArrow(Eng::SceneObject& arrow);

// The character's state machine: bool "walk"; triggers "idle", "push", "win", "die".
std::shared_ptr<const Eng::AnimatorController> CharacterAnimator();

}  // namespace Vantrel::Board::Look
