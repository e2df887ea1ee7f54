// Sprites, textures and labels turned into quads.
#include "engine/ui/Sprite.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/res/Localization.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {
// Each Fill turns a widget into textured quads in pixel space, hands the texture back through its
// reference argument and returns false when there is nothing to draw. Corners run bottom left, top
// left, top right, bottom right, and the widget's final alpha replaces the alpha of its own
// colour. Sprites look up their atlas entry on first use and keep it until the name changes.
// Labels keep a rendered text texture, which they own and must release before replacing it.
Color Tint(Color c, float alpha) {
    return {c.r, c.g, c.b, alpha};
}

void CornersOf(const Affine2D& m, float l, float b, float r, float t, Vec2 out[4]) {
    out[0] = m.Apply({l, b});
    out[1] = m.Apply({l, t});
    out[2] = m.Apply({r, t});
    out[3] = m.Apply({r, b});
}
} // namespace

void Sprite::SetSprite(std::string name, std::string atlas) {
    if (name == spriteName && atlas == atlasName && resolved) {
        return;
    }
    spriteName = std::move(name);
    atlasName = std::move(atlas);
    resolved = false;
}

// Marked resolved before the lookup, so an empty result is kept as well and a missing sprite is
// not searched for on every draw. SetSprite with a different name or atlas triggers a new lookup.
const SpriteRef& Sprite::Ref() {
    if (!resolved) {
        resolved = true;
        ref = {};
        if (!spriteName.empty() && gameObject && GetEngine().GetServices().resources) {
            Resources& res = GetEngine().Res();
            ref = atlasName.empty() ? res.FindSprite(spriteName) : res.FindSprite(atlasName, spriteName);
        }
    }
    return ref;
}

bool Sprite::HasSprite() {
    return Ref().Valid();
}

void Sprite::MakePixelPerfect() {
    if (const SpriteRef& r = Ref(); r.Valid()) {
        SetSize(r.Width(), r.Height());
    }
}

bool Sprite::Fill(DrawSink& sink, TextureId& texture, const Affine2D& worldToPixels) {
    float alpha = FinalAlpha();
    if (alpha <= 0.001f || width <= 0 || height <= 0) {
        return false;
    }
    const SpriteRef& r = Ref();
    if (!spriteName.empty() && !r.Valid()) {
        return false; // a missing sprite draws nothing rather than a white box
    }
    Affine2D m = worldToPixels * gameObject->WorldMatrix();
    Rect lr = LocalRect();
    Color c = Tint(color, alpha);
    texture = r.texture.id;
    if (!r.Valid() || !r.texture.Valid()) {
        Vec2 q[4];
        CornersOf(m, lr.Left(), lr.Bottom(), lr.Right(), lr.Top(), q);
        sink.Quad(q, 0, 0, 1, 1, c);
        return true;
    }
    const AtlasSprite& s = *r.sprite;
    float tw = static_cast<float>(r.texture.width), th = static_cast<float>(r.texture.height);
    float u0 = s.x / tw, u1 = (s.x + s.w) / tw, v0 = s.y / th, v1 = (s.y + s.h) / th;
    if (flipX) {
        std::swap(u0, u1);
    }
    // Without any border the nine cells would amount to the whole sprite, so a single quad is
    // enough.
    bool sliced = type == Type::Sliced && (s.borderLeft || s.borderRight || s.borderTop || s.borderBottom);
    if (!sliced) {
        Vec2 q[4];
        CornersOf(m, lr.Left(), lr.Bottom(), lr.Right(), lr.Top(), q);
        sink.Quad(q, u0, v0, u1, v1, c);
        return true;
    }
    float scale = r.atlas->scale;
    // Borders in design units, shrunk together when the widget is smaller than both borders.
    float bl = s.borderLeft / scale, br = s.borderRight / scale, bb = s.borderBottom / scale,
          bt = s.borderTop / scale;
    // Two borders of 10 units in a widget 12 wide give fx = 12 / 20 = 0.6, so each shrinks to 6
    // and the middle column has no width.
    float fx = (bl + br) > width ? width / (bl + br) : 1, fy = (bb + bt) > height ? height / (bb + bt) : 1;
    bl *= fx;
    br *= fx;
    bb *= fy;
    bt *= fy;
    float xs[4] = {lr.Left(), lr.Left() + bl, lr.Right() - br, lr.Right()};
    float ys[4] = {lr.Bottom(), lr.Bottom() + bb, lr.Top() - bt, lr.Top()};
    // Texture edges use the full borders even when those on screen were shrunk, so corners are
    // scaled down rather than cropped.
    float us[4] = {s.x / tw, (s.x + s.borderLeft) / tw, (s.x + s.w - s.borderRight) / tw, (s.x + s.w) / tw};
    // v grows downward in the image while y grows upward on screen.
    float vs[4] = {(s.y + s.h) / th, (s.y + s.h - s.borderBottom) / th, (s.y + s.borderTop) / th, s.y / th};
    for (int ix = 0; ix < 3; ++ix) {
        for (int iy = 0; iy < 3; ++iy) {
            // Cells without area are skipped, such as those of a zero border or a middle squeezed
            // out by the borders.
            if (xs[ix + 1] <= xs[ix] || ys[iy + 1] <= ys[iy]) {
                continue;
            }
            Vec2 q[4];
            CornersOf(m, xs[ix], ys[iy], xs[ix + 1], ys[iy + 1], q);
            sink.Quad(q, us[ix], vs[iy + 1], us[ix + 1], vs[iy], c);
        }
    }
    return true;
}

// Loads at once, unlike Sprite's lookup. Without an object or the resource service the path is
// still stored, but the texture becomes empty and Fill draws nothing.
void UITexture::SetTexture(const std::string& resourcePath) {
    path = resourcePath;
    texture = gameObject && GetEngine().GetServices().resources ? GetEngine().Res().LoadTexture(resourcePath)
                                                                : TextureInfo{};
}

bool UITexture::Fill(DrawSink& sink, TextureId& tex, const Affine2D& worldToPixels) {
    float alpha = FinalAlpha();
    if (!texture.Valid() || alpha <= 0.001f) {
        return false;
    }
    Affine2D m = worldToPixels * gameObject->WorldMatrix();
    Rect lr = LocalRect();
    Vec2 q[4];
    CornersOf(m, lr.Left(), lr.Bottom(), lr.Right(), lr.Top(), q);
    sink.Quad(q, 0, 0, 1, 1, Tint(color, alpha));
    tex = texture.id;
    return true;
}

// Dropping the key keeps Fill from overwriting this text with a localised one.
void Label::SetText(std::string t) {
    key.clear();
    if (t != text) {
        text = std::move(t);
    }
}

// Forgetting the language makes the next Fill look the key up; until then Text() returns the old
// text.
void Label::SetKey(std::string k) {
    key = std::move(k);
    renderedLanguage.clear();
}

void Label::OnDestroy() {
    ReleaseTexture();
}

// The handle is cleared even if the renderer is already gone, so a second call does nothing.
void Label::ReleaseTexture() {
    if (rendered.Valid() && gameObject && GetEngine().GetRenderer()) {
        GetEngine().GetRenderer()->ReleaseTexture(rendered.id);
    }
    rendered = {};
}

bool Label::Fill(DrawSink& sink, TextureId& tex, const Affine2D& worldToPixels) {
    Engine& e = GetEngine();
    if (!key.empty() && e.GetServices().localization) {
        const std::string& lang = e.Loc().CurrentLanguage();
        // Looking up only on a language change saves work on each draw, though an empty text is
        // tried again every time.
        if (lang != renderedLanguage || text.empty()) {
            text = e.Loc().Get(key);
            renderedLanguage = lang;
        }
    }
    float alpha = FinalAlpha();
    Renderer* renderer = e.GetRenderer();
    if (text.empty() || alpha <= 0.001f || !renderer) {
        return false;
    }
    Affine2D m = worldToPixels * gameObject->WorldMatrix();
    float pxPerUnit = m.ScaleY();
    // Text is rendered at its real size on screen to stay sharp: font size 32 at 1.5 pixels per
    // unit gives 48 pixels.
    int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * pxPerUnit)));
    // Zero is the value for single-line text, so a very narrow multi-line label must pass at least
    // 1.
    int wrap = multiLine ? std::max(1, static_cast<int>(width * pxPerUnit)) : 0;
    // Moving or fading a label reuses the texture; a change of scale can alter the pixel size and
    // render it again. A failed render leaves it invalid, so the next Fill retries.
    if (!rendered.Valid() || renderedText != text || renderedPixelSize != pixelSize || renderedWrap != wrap) {
        ReleaseTexture();
        rendered = renderer->RenderText({font, pixelSize, text, wrap});
        renderedText = text;
        renderedPixelSize = pixelSize;
        renderedWrap = wrap;
    }
    if (!rendered.Valid()) {
        return false;
    }
    float tw = rendered.width / pxPerUnit, th = rendered.height / pxPerUnit;
    // The new size must be set before LocalRect is read below, or the text would be placed by the
    // old one.
    if (overflow == Overflow::Resize) {
        width = tw;
        height = th;
    }
    float fit = 1;
    if (overflow == Overflow::Shrink && (tw > width || th > height) && tw > 0 && th > 0) {
        // The smaller ratio fits both ways and keeps the proportions: text of 300 by 40 in a 200
        // by 50 label gets min(0.67, 1.25), so it is drawn about 200 by 27.
        fit = std::min(width / tw, height / th);
    }
    tw *= fit;
    th *= fit;
    Rect lr = LocalRect();
    float x0 = align == Align::Left    ? lr.Left()
               : align == Align::Right ? lr.Right() - tw
                                       : lr.x + (lr.width - tw) / 2;
    float y0 = lr.y + (lr.height - th) / 2;
    float u1 = 1, v1 = 1, x1 = x0 + tw;
    if (overflow == Overflow::Clamp && tw > width) {
        u1 = width / tw;
        x1 = x0 + width;
    }
    Vec2 q[4];
    CornersOf(m, x0, y0, x1, y0 + th, q);
    sink.Quad(q, 0, 0, u1, v1, Tint(color, alpha));
    tex = rendered.id;
    return true;
}

} // namespace eng
