/*
 * Turns a sprite, or a flat colour, into quads on the draw list. Image::Populate picks a layout by
 * type: simple and filled images go through AddPart, which cuts the rectangle and the uv by the
 * same fractions, while a sliced image works out its own cut points. Both routes end in
 * UiDrawContext::AddQuad, where local corners become pixels, so the layout code above it can
 * ignore scale and rotation.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace Eng {

void UiDrawContext::AddQuad(const Vec2& bl, const Vec2& br, const Vec2& tr, const Vec2& tl, const Vec4& uv,
                            const Vec4& color, const std::shared_ptr<Texture>& texture) const {
  Quad2D q;
  q.corners[0] = Apply(toScreen, bl);
  q.corners[1] = Apply(toScreen, br);
  q.corners[2] = Apply(toScreen, tr);
  q.corners[3] = Apply(toScreen, tl);
  q.uv = uv;
  q.color = color;
  q.texture = texture;
  list->quads.push_back(std::move(q));
}

Vec2 Image::NativeSize() const {
  if (!sprite.texture) return Vec2(0.0f);
  // The uv is a fraction of the texture, so its span times the texture's size gives pixels: u from
  // 0.25 to 0.75 on a texture 256 wide is 128.
  return Vec2((sprite.uv.z - sprite.uv.x) * sprite.texture->width(), (sprite.uv.w - sprite.uv.y) * sprite.texture->height());
}

void Image::SetNativeSize() {
  if (auto* rt = gameObject().GetComponent<RectTransform>(); rt && sprite.texture) {
    const Vec2 n = NativeSize();
    rt->sizeDelta = n;  // exact with point anchors; stretched anchors add the parent's span
  }
}

namespace {

// The uv at a fraction (fx from the left, fy from the bottom) of the sprite's rectangle.
Vec2 UvAt(const Vec4& uv, float fx, float fy) { return Vec2(uv.x + (uv.z - uv.x) * fx, uv.w + (uv.y - uv.w) * fy); }

// A piece of the rectangle given by fractions; uv follows the same fractions.
void AddPart(const UiDrawContext& ctx, const Rect& r, const Vec4& uv, float x0, float y0, float x1, float y1,
             const Vec4& color, const std::shared_ptr<Texture>& tex) {
  const Vec2 a = r.min + r.size * Vec2(x0, y0), b = r.min + r.size * Vec2(x1, y1);
  const Vec2 uvA = UvAt(uv, x0, y0), uvB = UvAt(uv, x1, y1);
  // v runs downward, so the upper edge has the smaller v and goes second. With uv (0, 0, 1, 1) and
  // y from 0 to 0.25, uvA.y is 1 and uvB.y is 0.75.
  ctx.AddQuad(a, Vec2(b.x, a.y), b, Vec2(a.x, b.y), Vec4(uvA.x, uvB.y, uvB.x, uvA.y), color, tex);
}

}  // namespace

void Image::Populate(const UiDrawContext& ctx) {
  const Vec4 c = DrawColor(ctx.alpha);
  if (c.a <= 0.0f) return;
  const auto& tex = sprite.texture;
  const Vec4 uv = tex ? sprite.uv : Vec4(0.0f, 0.0f, 1.0f, 1.0f);
  Rect r = ctx.rect;

  // A sliced image without a texture is drawn here as one flat quad, because the slicing below
  // reads the texture's size.
  if (type == Type::Simple || (type == Type::Sliced && !tex)) {
    if (preserveAspect && tex) {
      const Vec2 n = NativeSize();
      if (n.x > 0.0f && n.y > 0.0f && r.size.x > 0.0f && r.size.y > 0.0f) {
        // The smaller ratio fits both axes. A 50 x 50 sprite in a 200 x 100 rectangle gets k =
        // min(4, 2) = 2, so it becomes 100 x 100 and moves 50 to the right to sit centred.
        const float k = std::min(r.size.x / n.x, r.size.y / n.y);
        const Vec2 fit = n * k;
        r.min += (r.size - fit) * 0.5f;
        r.size = fit;
      }
    }
    AddPart(ctx, r, uv, 0.0f, 0.0f, 1.0f, 1.0f, c, tex);
    return;
  }

  if (type == Type::Sliced) {
    // Border sizes in local units; shrunk together when the rectangle is smaller than them.
    const Vec2 texSize(static_cast<float>(tex->width()), static_cast<float>(tex->height()));
    Vec2 bMin = Vec2(sliceBorder.x, sliceBorder.y) * borderScale;
    Vec2 bMax = Vec2(sliceBorder.z, sliceBorder.w) * borderScale;
    for (int i = 0; i < 2; ++i) {
      const float total = bMin[i] + bMax[i];
      // Borders of 30 + 30 in a width of 40 become 20 each, which leaves nothing for the middle.
      // The uv cuts below keep the full border, so its picture is squeezed rather than cropped.
      if (total > r.size[i] && total > 0.0f) {
        bMin[i] *= r.size[i] / total;
        bMax[i] *= r.size[i] / total;
      }
    }
    const float xs[4] = {r.min.x, r.min.x + bMin.x, r.max().x - bMax.x, r.max().x};
    const float ys[4] = {r.min.y, r.min.y + bMin.y, r.max().y - bMax.y, r.max().y};
    // uv cut points: u from the left, v from the bottom (v runs downward in the texture).
    const float us[4] = {uv.x, uv.x + sliceBorder.x / texSize.x, uv.z - sliceBorder.z / texSize.x, uv.z};
    const float vs[4] = {uv.w, uv.w - sliceBorder.y / texSize.y, uv.y + sliceBorder.w / texSize.y, uv.y};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        // Pieces without area are left out, such as the edges of a zero border or a middle that
        // the borders have used up.
        if (xs[i + 1] - xs[i] <= 0.0f || ys[j + 1] - ys[j] <= 0.0f) continue;
        ctx.AddQuad(Vec2(xs[i], ys[j]), Vec2(xs[i + 1], ys[j]), Vec2(xs[i + 1], ys[j + 1]), Vec2(xs[i], ys[j + 1]),
                    Vec4(us[i], vs[j + 1], us[i + 1], vs[j]), c, tex);
      }
    return;
  }

  // Filled.
  const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
  if (amount <= 0.0f) return;
  if (fillMethod == FillMethod::Horizontal) {
    // The uv is cut with the rectangle, so the picture is uncovered rather than squashed: an
    // amount of 0.25 shows the sprite's left quarter in the left quarter of the rectangle.
    if (fillOrigin == 0) AddPart(ctx, r, uv, 0.0f, 0.0f, amount, 1.0f, c, tex);
    else AddPart(ctx, r, uv, 1.0f - amount, 0.0f, 1.0f, 1.0f, c, tex);
    return;
  }
  if (fillOrigin == 0) AddPart(ctx, r, uv, 0.0f, 0.0f, 1.0f, amount, c, tex);
  else AddPart(ctx, r, uv, 0.0f, 1.0f - amount, 1.0f, 1.0f, c, tex);
}

}  // namespace Eng
