#include "engine/ui/FPSDisplay.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace Eng {

std::string FPSDisplay::Label() const {
  const double ms = smoothedDeltaTime * 1000.0;
  // Rounded half away from zero, one decimal for the milliseconds, none for the rate.
  const double msRounded = std::round(ms * 10.0) / 10.0;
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
  ctx.rect = Rect{Vec2(0.0f, static_cast<float>(Screen::height) - h * 2.0f), Vec2(static_cast<float>(Screen::width), h * 2.0f)};
  DrawText(ctx, *font, Utf8ToUtf32(Label()), TextStyle{h, TextAnchor::UpperLeft, false, 1.0f}, color);
}

}  // namespace Eng
