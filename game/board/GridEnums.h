#pragma once
// The kinds of board cell and the four board directions, shared by the board, the player
// agent and the tutorial. Values are fixed: level files and the tutorial refer to them.
#include <cstdint>
#include <string_view>

namespace Vantrel::Scripts::EnumRelated {

enum class GridType : int32_t {
  None = 0,
  Walkable = 1,
  Obstacle = 2,
  Empty = 3,
  Target = 4,
  NonWalkable = 5,
};

enum class Direction : int32_t {
  None = 0,
  Left = 1,   // towards lower x (world -x)
  Right = 2,  // towards higher x (world +x)
  Up = 3,     // towards higher y (world +z)
  Down = 4,   // towards lower y (world -z)
};

// Written to the log by the push rules.
constexpr std::string_view DirectionName(Direction d) {
  switch (d) {
    case Direction::Left: return "Left";
    case Direction::Right: return "Right";
    case Direction::Up: return "Up";
    case Direction::Down: return "Down";
    default: return "None";
  }
}

}  // namespace Vantrel::Scripts::EnumRelated

namespace Vantrel::Scripts::EnumRelated {

// The tutorial hint a tile carries; the tutorial markers show it.
enum class TutorialType : int32_t {
  NONE = 0,
  PROPER_OBSTACLE_PLACE = 1,
  SELECT_OBSTACLE = 2,
  PUSH_OBSTACLE_PROPER = 3,
  SELECT_TARGET = 4,
  SELECT_SWITCH = 5,
};

}  // namespace Vantrel::Scripts::EnumRelated

namespace Vantrel::Scripts::EnumRelated {

// Where a pushed block landed; the payload of ShowEmoji (intData[0]), whose reaction
// picture the gameplay screen chooses by it.
enum class DropPlace : int32_t {
  PROPER = 0,      // into its proper gap
  NOT_PROPER = 1,  // into the water
  NONE = 2,        // no block involved (a switch, the win)
};

// Why a level was lost, as the loss screen says it. DieForNoPath carries it in intData[0]
// (a sender that gives none means NoWay); a guard's sighting is its own notification.
enum class LossReason : int32_t {
  NoWay = 0,          // the board has no way left
  BlockSank = 1,      // a block went into the water
  CharacterFell = 2,  // the character stood over the water
  Seen = 3,           // a guard saw the character
};

}  // namespace Vantrel::Scripts::EnumRelated
