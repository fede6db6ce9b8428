#pragma once
// What holds in every sound state of the game, read off the running scene after each frame:
// the player can always act again, the navigation graph says what the board shows, pieces
// stand where they may, the character's bookkeeping matches where it stands, the target
// stays, coins are never taken back (but with the stars of an undone move, or as a hint's
// price), tiles come back to rest and one block at most is selected. States in motion are given time: a check on a pose or on the graph applies once
// the thing it looks at has stood still for a while, so that a block in flight or a part of
// the board turning is not mistaken for a fault.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/nav/GridGraph.h"
#include <memory>

namespace Vantrel::Scripts::Elements {
class GridTile;
class Obstacle;
}

namespace Vantrel::Explore {

class ExploreSession;

struct Violation {
  std::string invariant;  // short name, one of InvariantChecker::Names()
  std::string detail;     // what was seen, with coordinates
  int64_t frame = 0;
};

class InvariantChecker {
 public:
  // Frames a pose or a graph cell must stay unchanged before it counts as settled.
  static constexpr int kSettleFrames = 30;
  // Frames the graph may disagree with a board at rest: a part about to move may have its
  // cells shut a little ahead (while the camera comes round first, say).
  static constexpr int kGraphSettleFrames = 60;
  // Game seconds the player may wait for the game to accept a tap again.
  static constexpr float kLivenessSeconds = 8.0f;

  static const std::vector<std::string>& Names();

  // Called after every frame; the first violation seen, if any. Later calls go on checking.
  std::optional<Violation> AfterFrame(ExploreSession& session);
  // True when a tap on the board or a button would be taken now (the input gate is open, or
  // a result screen or the tap-to-start button is up).
  static bool Accepting(ExploreSession& session);
  // The character stands still, input open, no block travelling and no graph work queued.
  static bool Settled(ExploreSession& session);

 private:
  struct Pose {
    Eng::Vec3 position{0.0f};
    Eng::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    int64_t since = 0;
  };
  struct NodeWatch {
    bool fresh = false;
    float height = 0.0f;  // of the ground the scan found
    int64_t freshSince = 0;
    int64_t mismatchSince = -1;
  };
  void ResetLevel(ExploreSession& session);
  // Whether the character or a block has moved since the last call.
  bool Moved(ExploreSession& session);
  // How many frames the object's pose has stayed as it is now.
  int64_t StillFor(const void* key, const Eng::Vec3& p, const Eng::Quat& q, int64_t frame);
  std::optional<Violation> CheckGraph(ExploreSession& session, int64_t frame);
  std::optional<Violation> CheckPieces(ExploreSession& session, int64_t frame, bool ending);
  // A guard's catch where the board's own pieces (walls, raised spikes, standing blocks) hid
  // the character from it, by the loader's sighting rule on plain geometry.
  std::optional<Violation> CheckCatch(ExploreSession& session, int64_t frame);
  // A walk just started that crosses a cone while some route to its end crossed none.
  std::optional<Violation> CheckWalk(ExploreSession& session, int64_t frame);
  // A tap on a tile with a block chosen: a lit tile must start the push, an unlit one not.
  std::optional<Violation> CheckPushTap(ExploreSession& session, int64_t frame);

  const void* levelSeen_ = nullptr;
  size_t busSeen_ = 0;
  bool ending_ = false;  // the win or the loss has begun: the character is no longer held to the board
  int64_t lastAccepting_ = 0;
  int64_t settledSince_ = -1;
  int32_t coins_ = -1;
  std::vector<Eng::Ref<Scripts::Elements::GridTile>> targetRefs_;
  std::unique_ptr<Eng::GridGraph> fresh_;  // this frame's scan of the board
  size_t freshPrint_ = 0;                   // of the colliders it read
  int64_t boardStillSince_ = 0;             // the frame those colliders last changed
  // Every tile and block of the level on the board, each block also as itself.
  std::vector<std::pair<Eng::Ref<Scripts::Elements::GridTile>, Scripts::Elements::Obstacle*>> pieces_;
  std::map<const void*, Pose> poses_;
  std::map<const void*, Eng::Vec3> pushStarts_;  // where each travelling block set off
  std::vector<NodeWatch> nodes_;
  std::vector<Eng::Vec3> moving_;  // the character's and the blocks' positions last frame
  int endings_ = 0;                 // wins and losses begun on the level on the board
  std::string firstEnding_;
  bool caughtSeen_ = false;         // a DieForLOS on the bus this frame
  bool walkStarted_ = false;        // a StartMove on the bus this frame
  // A tap on a tile while a block was chosen, waiting to see whether the push starts.
  struct PushTap {
    const Scripts::Elements::Obstacle* block = nullptr;
    Eng::Ref<Scripts::Elements::GridTile> tile;
    bool lit = false;
    bool pushed = false;
    int64_t frame = 0;
  };
  std::optional<PushTap> pushTap_;
  bool tileTapSeen_ = false;        // a GridTileHit on the bus this frame
  bool boardTapSeen_ = false;       // a BoardTapped (any tap taken on the board) this frame
};

}  // namespace Vantrel::Explore
