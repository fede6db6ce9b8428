/*
 * Runs the level map: decides which stages are open, paints each tile from the saved results,
 * scrolls the column and starts the chosen stage. Open reads the level files if needed, sets the
 * header height, refreshes the tiles and scrolls to the stage in play, in that order, because the
 * scroll range depends on the header. Update tracks one press and marks it as a drag once it moves
 * far enough, and OnStagePressed reads that mark.
 */
#include "game/ui/LevelMapView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "framework/data/StageData.h"
#include "game/board/LevelFile.h"
#include "game/flow/GameAccess.h"
#include "game/flow/LevelCommonData.h"
#include "game/ui/UiArt.h"

namespace Vantrel::Scripts::UI {

namespace P = Art::Palette;

int32_t LevelMapView::OpenStages() {
  ApplicationGame* root = App();
  auto* progress = root ? root->GetLevelData() : nullptr;
  auto* stages = root ? root->GetStageData() : nullptr;
  if (!progress || !stages) return 0;
  const int32_t count = static_cast<int32_t>(stages->stages.size());
  // A level played on its own is open whatever the save says.
  if (stages->oneLevel) return count;
  const int32_t furthest = std::max(progress->CurrentLevelActual(), progress->CurrentLevel());
  // Stage numbers count from 0, so reaching stage 4 of 30 opens five stages, 0 to 4. The lower
  // bound is min(1, count) because an empty stage list would otherwise give clamp a lower bound
  // above its upper one.
  return std::clamp(furthest + 1, std::min(1, count), count);
}

bool LevelMapView::IsOpen() const { return gameObject().activeSelf(); }

void LevelMapView::Open(bool finished) {
  ApplicationGame* root = App();
  auto* stages = root ? root->GetStageData() : nullptr;
  if (stages && info_.size() != stages->stages.size()) {
    info_.assign(stages->stages.size(), {});
    for (size_t i = 0; i < stages->stages.size(); ++i) {
      // The game checked every level at start-up; one that fails now shows no par or stars.
      const Levels::LevelLoad load = Levels::LevelFile::Load(stages->stages[i].levelFile);
      if (!load) continue;
      info_[i].par = load.level->par;
      for (const Levels::CellDesc& cell : load.level->cells) info_[i].starCount += cell.star;
    }
  }
  ComponentExtensions::Show(this);
  if (notice) notice->SetActive(finished);
  SetHeaderHeight(finished ? noticeHeaderHeight : plainHeaderHeight);
  Refresh();
  // The stage in play in the middle of the view, as far as the ends allow.
  auto* progress = root ? root->GetLevelData() : nullptr;
  const int32_t now = progress ? progress->CurrentLevel() : 0;
  for (const StageTile& t : tiles)
    if (t.stage == now) {
      // The visible height, recovered from the scroll range. With 3000 units of content and a
      // range of 1300 the view is 1700; a tile of height 196 at 1500 then asks for 1500 + 98 - 850
      // = 748. When everything fits, ScrollTo clamps to 0.
      const float view = MaxScroll() > 0.0f ? contentHeight - MaxScroll() : contentHeight;
      ScrollTo(t.top + tileHeight * 0.5f - view * 0.5f);
    }
  dragId_ = -1;
  dragged_ = false;
}

void LevelMapView::SetHeaderHeight(float height) {
  if (height <= 0.0f) return;
  headerHeight = height;
  if (header) header->sizeDelta.y = height;
  if (stagesView) stagesView->SetOffsets({0.0f, 0.0f}, {0.0f, -height});
}

void LevelMapView::Close() { ComponentExtensions::Hide(this); }

void LevelMapView::Refresh() {
  ApplicationGame* root = App();
  auto* progress = root ? root->GetLevelData() : nullptr;
  auto* stages = root ? root->GetStageData() : nullptr;
  if (!progress || !stages) return;
  const int32_t open = OpenStages();
  for (StageTile& t : tiles) {
    if (t.stage < 0 || t.stage >= static_cast<int32_t>(stages->stages.size())) continue;
    const bool isOpen = t.stage < open;
    const auto result = progress->StageResultOf(stages->stages[static_cast<size_t>(t.stage)].name);
    // A stage without loaded info counts as par 0 and no stars, which hides its star row and par
    // mark below.
    const StageInfo info = static_cast<size_t>(t.stage) < info_.size() ? info_[static_cast<size_t>(t.stage)] : StageInfo{};
    if (t.face) t.face->color = !isOpen ? P::Mist : result.won() ? P::Leaf : P::Amber;
    if (t.button) t.button->interactable = isOpen;
    if (t.number) t.number->color = isOpen ? P::White : Eng::Vec4(1.0f, 1.0f, 1.0f, 0.75f);
    if (t.lock) t.lock->SetActive(!isOpen);
    const bool showStars = isOpen && info.starCount > 0;
    if (t.starRow) t.starRow->SetActive(showStars);
    // Capped at the level's own star count, so a saved result of 5 on a level with 3 stars reads
    // 3/3.
    if (t.stars && showStars) t.stars->text = std::to_string(std::min(result.stars, info.starCount)) + "/" +
                                               std::to_string(info.starCount);
    if (t.parMark) t.parMark->SetActive(isOpen && result.won() && info.par > 0 && result.moves <= info.par);
    if (t.current) t.current->SetActive(t.stage == progress->CurrentLevel());
  }
}

float LevelMapView::MaxScroll() const {
  const float view = (canvas ? canvas->rootRect().size.y : 1920.0f) - headerHeight;
  return std::max(0.0f, contentHeight - view);
}

void LevelMapView::ScrollTo(float y) {
  scroll = std::clamp(y, 0.0f, MaxScroll());
  if (content) content->anchoredPosition.y = scroll;
}

void LevelMapView::Update() {
  auto& input = scene().Service<Eng::Input>();
  if (const float wheel = input.mouseScrollDelta(); wheel != 0.0f) ScrollTo(scroll - wheel * kWheelStep);
  const std::vector<Eng::Pointer>& pointers = input.pointers();
  if (pointers.empty()) {
    // The release has been handled (before this frame's updates): the next press starts anew.
    dragId_ = -1;
    dragged_ = false;
    return;
  }
  const Eng::Pointer& p = pointers.front();
  const float scale = canvas ? std::max(canvas->ScaleFactor(), 1e-4f) : 1.0f;
  if (p.id != dragId_ || p.phase == Eng::PointerPhase::Began) {
    dragId_ = p.id;
    pressY_ = p.position.y;
    startScroll_ = scroll;
    dragged_ = false;
  }
  // Screen y grows upwards: a finger moving up moves the stages up.
  const float moved = (p.position.y - pressY_) / scale;
  // Stays set until the press ends, so a finger that returns to where it started still counts as a
  // drag and does not start a stage.
  if (!dragged_ && std::fabs(moved) > kDragSlop) dragged_ = true;
  if (dragged_) ScrollTo(startScroll_ + moved);
}

void LevelMapView::OnStagePressed(int32_t stage) {
  // A press that became a drag scrolled the map; it chooses nothing.
  if (dragged_) return;
  // Checked against the save again here, not just through the tile's interactable flag.
  if (stage < 0 || stage >= OpenStages()) return;
  Close();
  // The payload's first integer is the stage number counted from 0.
  NotificationParam which(Mode::intData);
  which.intData->push_back(stage);
  Game::Send(Notification::PlayStage, &which);
}

}  // namespace Vantrel::Scripts::UI
