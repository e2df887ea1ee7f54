// Drawable widgets: atlas sprites (simple or nine-sliced), whole textures and text labels.
#pragma once

#include "engine/res/Resources.h"
#include "engine/ui/Widget.h"

#include <string>

namespace eng {

// A sprite from an atlas. Without a name it draws a plain rectangle in its colour.
class Sprite : public Widget {
  public:
    enum class Type { Simple, Sliced };
    Type type = Type::Simple;
    bool flipX = false;

    void SetSprite(std::string spriteName, std::string atlasName = "");
    const std::string& SpriteName() const { return spriteName; }
    const std::string& AtlasName() const { return atlasName; }
    bool HasSprite();
    // Sets width and height to the sprite's size in design units.
    void MakePixelPerfect();
    bool IsDrawable() const override { return true; }
    bool Fill(DrawSink& sink, TextureId& texture, const Affine2D& worldToPixels) override;

  private:
    const SpriteRef& Ref();
    std::string spriteName, atlasName;
    SpriteRef ref;
    bool resolved = false;
};

// A whole image, e.g. a backdrop, loaded by resource path or given directly.
class UITexture : public Widget {
  public:
    void SetTexture(const std::string& resourcePath);
    void SetTextureInfo(TextureInfo info) { texture = info; }
    const TextureInfo& Texture() const { return texture; }
    const std::string& Path() const { return path; }
    bool IsDrawable() const override { return true; }
    bool Fill(DrawSink& sink, TextureId& tex, const Affine2D& worldToPixels) override;

  private:
    std::string path;
    TextureInfo texture;
};

// Text, either given directly or looked up by a localisation key whenever the language changes.
class Label : public Widget {
  public:
    enum class Align { Left, Center, Right };
    enum class Overflow { Shrink, Clamp, Resize };
    float fontSize = 32; // design units
    std::string font = "regular";
    Align align = Align::Center;
    Overflow overflow = Overflow::Shrink;
    bool multiLine = false;

    void SetText(std::string text);
    const std::string& Text() const { return text; }
    void SetKey(std::string localisationKey);
    const std::string& Key() const { return key; }
    void OnDestroy() override;
    bool IsDrawable() const override { return !text.empty() || !key.empty(); }
    bool Fill(DrawSink& sink, TextureId& tex, const Affine2D& worldToPixels) override;

  private:
    void ReleaseTexture();
    std::string text, key;
    std::string renderedLanguage;
    TextureInfo rendered;
    std::string renderedText;
    int renderedPixelSize = 0, renderedWrap = 0;
};

} // namespace eng
