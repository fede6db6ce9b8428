/*
 * Smooths the frame time in Update and draws it as text over a plate when the UI asks for it. Draw
 * lets DrawText append its quads first, measures them, and then slips the plate in before them.
 */
#include "engine/ui/FPSDisplay.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace Eng {

std::string FPSDisplay::Label() const {
  const double ms = smoothedDeltaTime * 1000.0;
  // Rounded half away from zero, one decimal for the milliseconds, none for the rate.
  const double msRounded = std::round(ms * 10.0) / 10.0;
  // The guard covers the time before the first Update, when the average is still zero. A value of
  // 0.016667 s gives 16.7 ms and 60 fps.
  const double fps = smoothedDeltaTime > 0.0f ? std::round(1.0 / smoothedDeltaTime) : 0.0;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.1f ms (%.0f fps)", msRounded, fps);
  return buffer;
}

float FPSDisplay::FontHeight() const { return static_cast<float>(Screen::height) * 0.02f; }

void FPSDisplay::OnEnable() { UiSystem::Of(scene()).Register(this); }
void FPSDisplay::OnDisable() {
  if (auto* ui = scene().FindService<UiSystem>()) ui->Unregister(this);
}

void FPSDisplay::Update() {
  // The average starts at 0 and closes a tenth of the gap per frame, so with steady 16.7 ms frames
  // it reads about 1.7 ms first, then 3.2 ms.
  smoothedDeltaTime += (Time::unscaledDeltaTime - smoothedDeltaTime) * 0.1f;
  if (auto* input = scene().FindService<Input>(); input && !toggleKey.empty() && input->GetKeyDown(toggleKey))
    visible = !visible;
}

void FPSDisplay::Draw(DrawList2D& list) const {
  if (!visible) return;
  auto font = Font::Default();
  if (!font) return;
  UiDrawContext ctx;
  ctx.list = &list;
  const float h = FontHeight();
  // With y up, the top strip begins two font heights below the screen's top edge: on a 1000 pixel
  // screen h is 20 and the strip starts at 960.
  ctx.rect = Rect{Vec2(0.0f, static_cast<float>(Screen::height) - h * 2.0f), Vec2(static_cast<float>(Screen::width), h * 2.0f)};
  const size_t first = list.quads.size();
  DrawText(ctx, *font, Utf8ToUtf32(Label()), TextStyle{h, TextAnchor::UpperLeft, false, 1.0f}, color);
  // Without this, the untouched sentinels below would produce a nonsense plate.
  if (list.quads.size() == first) return;
  // A dark plate under the text, so it reads over the sea, the sky and the widgets alike.
  Vec2 lo(1e9f), hi(-1e9f);
  for (size_t i = first; i < list.quads.size(); ++i)
    for (const Vec2& c : list.quads[i].corners) {
      lo = glm::min(lo, c);
      hi = glm::max(hi, c);
    }
  const float pad = h * 0.25f;
  // The padding is clipped to the screen, since the text sits right against its corner.
  lo = glm::max(lo - Vec2(pad), Vec2(0.0f));
  hi = glm::min(hi + Vec2(pad), Vec2(static_cast<float>(Screen::width), static_cast<float>(Screen::height)));
  Quad2D plate;
  plate.corners[0] = lo;
  plate.corners[1] = Vec2(hi.x, lo.y);
  plate.corners[2] = hi;
  plate.corners[3] = Vec2(lo.x, hi.y);
  plate.color = plateColor;
  // Inserted at the first glyph's index, so it lies under this text but over whatever was in the
  // list before.
  list.quads.insert(list.quads.begin() + static_cast<std::ptrdiff_t>(first), plate);
}

}  // namespace Eng
