#pragma once
// The hint: what the solver knows of the level, in the player's hands. The level's hint
// table (shipped beside its file) gives, for the state the board is in, the best next move;
// the hand points at the tile to tap (for a push: at the block, then at where it goes). A
// hint costs coins (the designer's hintPrice), paid when one is shown. From a state with no
// win left the answer is "No way on from here", free, and the undo button is pointed out. A
// state the table does not know (a board changed under its table) gets no hint at all
// rather than a wrong one: the player is told there is none, and the log says why.
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "framework/Framework.h"
#include "game/board/HintTable.h"

namespace Vantrel::Scripts::UI {
class GameplayView;
class TutorialView;
}  // namespace Vantrel::Scripts::UI

namespace Vantrel::Scripts::ControllerRelated {

class HintController : public Controller {
 public:
  Eng::Ref<UI::GameplayView> gameplayView;  // the button, its price and what it says
  Eng::Ref<UI::TutorialView> tutorialView;  // the hand

  static constexpr const char* kNoWay = "No way on from here";
  static constexpr const char* kNoHint = "No hint for this board";

  void OnNotificationReceived(Notification notification, NotificationParam* param) override;

  // Asks for a hint now: shows it (and pays for it) or says why there is none. The hint
  // shown, if any.
  std::optional<Elements::Hint> Ask();
  // The hint the hand shows now (until its move is made).
  const std::optional<Elements::Hint>& shown() const { return shown_; }
  // What the table says for the board as it is (nothing paid, nothing shown); none when
  // the level has no table or the table does not know the state.
  std::optional<Elements::Hint> Peek() const;
  bool hasTable() const { return loaded_; }
  int Price() const;

 private:
  void Load();
  void Point(const Eng::Vec2i& cell);
  void Clear();
  void Tell(const std::string& text);

  Elements::HintTable table_;
  bool loaded_ = false;
  std::string tableFile_;
  bool playing_ = false;
  std::optional<Elements::Hint> shown_;
  bool blockTapped_ = false;  // a push's block has been chosen: the hand is on its destination
};

}  // namespace Vantrel::Scripts::ControllerRelated
