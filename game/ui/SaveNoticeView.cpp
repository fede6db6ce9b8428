/*
 * Shows one line of text on a panel and hides it again after a countdown. Show sets the text, the
 * time left and the panel; Update counts down and switches the panel off. BuildSaveNotice creates
 * the objects and leaves the panel hidden until the first Show.
 */
#include "game/ui/SaveNoticeView.h"

#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/UiArt.h"

namespace Vantrel::Scripts::UI {

void SaveNoticeView::Show(const std::string& text) {
  text_ = text;
  // Each call starts the full time again: with 5 seconds, a second message after 3 keeps the panel
  // up until second 8. The value must be above zero, because Update ignores a countdown that is
  // not running.
  left_ = showSeconds;
  if (Eng::Text* t = label.Get()) t->text = text;
  if (Eng::SceneObject* p = panel.Get()) p->SetActive(true);
}

bool SaveNoticeView::IsShown() const {
  const Eng::SceneObject* p = panel.Get();
  return p && p->activeSelf();
}

void SaveNoticeView::Update() {
  if (left_ <= 0.0f) return;
  // Real time: a paused game still lets the notice go.
  left_ -= Eng::Time::unscaledDeltaTime;
  if (left_ > 0.0f) return;
  if (Eng::SceneObject* p = panel.Get()) p->SetActive(false);
}

SaveNoticeView& BuildSaveNotice(Eng::Scene& scene) {
  Eng::SceneObject& root = scene.CreateObject("SaveNotice");
  root.AddComponent<Eng::Canvas>().sortingOrder = 50;
  root.AddComponent<Eng::RectTransform>().Stretch();
  // The view sits on the root and not on the panel it hides, so its Update keeps running while the
  // panel is off.
  auto& view = root.AddComponent<SaveNoticeView>();

  Eng::SceneObject& panel = scene.CreateObject("Panel", &root.transform());
  panel.AddComponent<Eng::RectTransform>().Place({0.5f, 1.0f}, {0.0f, -380.0f}, {900.0f, 100.0f});
  auto& back = panel.AddComponent<Eng::Image>();
  back.sprite = Art::RoundedPanel();
  back.type = Eng::Image::Type::Sliced;
  back.sliceBorder = Eng::Vec4(Art::RoundedPanelBorder());
  back.color = Eng::Vec4(0.13f, 0.17f, 0.28f, 0.9f);
  back.raycastTarget = false;

  Eng::SceneObject& line = scene.CreateObject("Text", &panel.transform());
  line.AddComponent<Eng::RectTransform>().Stretch({24.0f, 8.0f}, {24.0f, 8.0f});
  auto& text = line.AddComponent<Eng::Text>();
  text.fontSize = 40.0f;
  // A long message shrinks from 40 down to 24 to fit the box.
  text.bestFit = true;
  text.minSize = 24.0f;
  text.color = Art::Palette::White;
  text.alignment = Eng::TextAnchor::MiddleCenter;
  text.font = Eng::Font::Bold();
  text.raycastTarget = false;

  view.panel = &panel;
  view.label = &text;
  panel.SetActive(false);
  return view;
}

}  // namespace Vantrel::Scripts::UI
