#pragma once
// The level map: every stage in play order, grouped in the stage list's chapters. Stages up
// to the furthest reached are open and show their best result (stars taken of the level's
// stars, and a mark when won in par moves or fewer); later ones are locked. A tap on an open
// stage plays it. The stages scroll by dragging (touch or mouse) and by the mouse wheel;
// the map opens with the stage in play in view.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/Framework.h"

namespace Vantrel::Scripts::UI {

class LevelMapView : public GameElement {
 public:
  // One stage's button and the parts that show its state.
  struct StageTile {
    int32_t stage = 0;
    Eng::Ref<Eng::Button> button;
    Eng::Ref<Eng::Image> face;
    Eng::Ref<Eng::Text> number;
    Eng::Ref<Eng::SceneObject> lock;
    Eng::Ref<Eng::SceneObject> starRow;
    Eng::Ref<Eng::Text> stars;
    Eng::Ref<Eng::SceneObject> parMark;
    Eng::Ref<Eng::SceneObject> current;  // the ring round the stage in play
    float top = 0.0f;                    // from the top of the stages to the tile's top
  };

  Eng::Ref<Eng::Canvas> canvas;
  Eng::Ref<Eng::RectTransform> content;  // the column of chapters, moved to scroll
  Eng::Ref<Eng::SceneObject> notice;     // "Every level finished!"
  Eng::Ref<Eng::RectTransform> header;   // the title, the close button and the notice
  Eng::Ref<Eng::RectTransform> stagesView;  // the stages' window under the header
  std::vector<StageTile> tiles;
  float contentHeight = 0.0f;
  float headerHeight = 0.0f;       // as the header stands now
  float plainHeaderHeight = 0.0f;  // the header without the notice
  float noticeHeaderHeight = 0.0f; // the header with the notice under the title
  float tileHeight = 0.0f;
  float scroll = 0.0f;  // how far the stages are moved up, reference units

  static constexpr float kDragSlop = 24.0f;   // reference units a press moves before it scrolls
  static constexpr float kWheelStep = 140.0f;  // reference units per wheel notch

  void Open(bool finished = false);
  void Close();
  bool IsOpen() const;
  void Update() override;

  // The first stage not open yet (the stage count when all are): what the save opens.
  static int32_t OpenStages();
  // The stage button's press: plays the stage unless the press was a drag.
  void OnStagePressed(int32_t stage);
  void ScrollTo(float y);
  float MaxScroll() const;

 private:
  void Refresh();
  // The header as tall as what it shows; the stages start under it.
  void SetHeaderHeight(float height);
  // Par and star count of each stage, read from its level file once.
  struct StageInfo {
    int par = 0;
    int starCount = 0;
  };
  std::vector<StageInfo> info_;
  int dragId_ = -1;
  float pressY_ = 0.0f;
  float startScroll_ = 0.0f;
  bool dragged_ = false;
};

}  // namespace Vantrel::Scripts::UI
