/*
 * Places the bar's active buttons along one edge of the safe area and then works out how much of
 * the window is left for the board. Layout runs from LateUpdate, so a button shown or hidden, a
 * resized window or a teaching bubble that appears is picked up without any call from outside.
 * Positions are computed in screen pixels and turned into canvas units at the end.
 */
#include "game/ui/ButtonBar.h"

#include <algorithm>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace Vantrel::Scripts::UI {

float ButtonBar::ButtonPixels(int screenWidth, int screenHeight) const {
  const float shorter = static_cast<float>(std::min(screenWidth, screenHeight));
  // A CSS pixel is a 160th of an inch: on a dense phone the share could fall under 44 of them.
  const float fingertip = 44.0f * Eng::Screen::dpi / 160.0f;
  // The largest of three sizes wins, with the physical fingertip capped at a fifth of the shorter
  // side. At 1080 pixels and 480 dpi the candidates are 145.8, 132 and 132, so the side is 145.8;
  // at 640 dpi the fingertip gives 176.
  return std::max({sizeShare * shorter, kFingertipShare * shorter, std::min(fingertip, 0.2f * shorter)});
}

bool ButtonBar::Vertical() const { return Eng::Screen::width > Eng::Screen::height; }

void ButtonBar::Layout() {
  const Eng::Canvas* c = canvas.Get();
  const float scale = c ? c->ScaleFactor() : 1.0f;
  const Eng::Vec2 screen(static_cast<float>(Eng::Screen::width), static_cast<float>(Eng::Screen::height));
  const float side = ButtonPixels(Eng::Screen::width, Eng::Screen::height);
  const float gap = gapShare * side, margin = marginShare * side;
  std::vector<Eng::RectTransform*> buttons;
  for (Eng::Transform* child : transform().children())
    if (child->gameObject().activeSelf())
      if (auto* rect = child->gameObject().GetComponent<Eng::RectTransform>()) buttons.push_back(rect);
  const bool vertical = Vertical();
  const float n = static_cast<float>(buttons.size());
  const float length = n * side + std::max(0.0f, n - 1.0f) * gap;
  // Centred on the safe area's edge, in screen pixels from the bottom-left.
  const float safeW = screen.x - Eng::Screen::safeLeft - Eng::Screen::safeRight;
  const float safeH = screen.y - Eng::Screen::safeBottom - Eng::Screen::safeTop;
  Eng::Vec2 first, step;
  // A column starts with its top button and steps downwards, since screen y grows upwards. Three
  // buttons of side 100 with gaps of 30 are 360 long; in a safe height of 1000 the first centre is
  // at 630 and the column spans 320 to 680.
  if (vertical) {
    first = {screen.x - Eng::Screen::safeRight - margin - side * 0.5f,
             Eng::Screen::safeBottom + 0.5f * (safeH + length) - side * 0.5f};
    step = {0.0f, -(side + gap)};
  } else {
    first = {Eng::Screen::safeLeft + 0.5f * (safeW - length) + side * 0.5f,
             Eng::Screen::safeBottom + margin + side * 0.5f};
    step = {side + gap, 0.0f};
  }
  for (size_t i = 0; i < buttons.size(); ++i) {
    Eng::RectTransform& r = *buttons[i];
    const Eng::Vec2 centre = first + step * static_cast<float>(i);
    // The bar's object fills the canvas: a child anchored at its bottom-left corner takes
    // positions in reference units from there.
    r.anchorMin = r.anchorMax = Eng::Vec2(0.0f);
    r.pivot = Eng::Vec2(0.5f);
    r.anchoredPosition = centre / scale;
    r.sizeDelta = Eng::Vec2(kBuiltSize);
    // Size on screen is kBuiltSize * k * canvas scale, which comes to side.
    const float k = side / (kBuiltSize * scale);
    r.transform().SetLocalScale(Eng::Vec3(k, k, 1.0f));
  }

  // What is left to the board, with a little air beside the bar.
  GameData* gd = App() ? App()->GetGameData() : nullptr;
  if (!gd) return;
  // Fractions of the window: left, bottom, right, top. The steps below can only shrink it.
  Eng::Vec4 area{0.06f, 0.06f, 0.94f, 0.84f};
  const float clear = (margin + side + 0.5f * gap);
  if (!buttons.empty()) {
    if (vertical) area.z = std::min(area.z, 1.0f - (Eng::Screen::safeRight + clear) / screen.x);
    else area.y = std::max(area.y, (Eng::Screen::safeBottom + clear) / screen.y);
  }
  if (const Eng::RectTransform* bubble = teachBubble.Get(); bubble && bubble->gameObject().activeInHierarchy()) {
    const Eng::Rect b = bubble->ScreenBounds();
    if (vertical) area.x = std::max(area.x, b.max().x / screen.x + 0.02f);
    else area.w = std::min(area.w, b.min.y / screen.y - 0.02f);
  }
  area.x = std::max(area.x, Eng::Screen::safeLeft / screen.x + 0.02f);
  area.w = std::min(area.w, 1.0f - Eng::Screen::safeTop / screen.y - 0.02f);
  gd->boardArea = area;
  float waiting = area.y;
  if (const Eng::RectTransform* start = startButton.Get())
    waiting = std::max(waiting, start->ScreenBounds().max().y / screen.y + 0.02f);
  gd->waitingAreaBottom = waiting;
}

}  // namespace Vantrel::Scripts::UI
