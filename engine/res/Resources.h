// Resources by path: textures, sprite atlases, sounds, text files and object templates.
//
// A resource path has no extension ("Textures/UI/BG/BG01", "Music/Sound/undo"); the file is found
// under the resource folder with the first known extension. Textures and clips are loaded once and
// cached. Without a renderer or audio backend (tests), lookups still answer sizes and names, and the
// handles are 0.
#pragma once

#include "engine/core/Audio.h"
#include "engine/core/Renderer.h"
#include "engine/res/AtlasFile.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class GameObject;

struct SpriteRef {
    const AtlasFile* atlas = nullptr;
    const AtlasSprite* sprite = nullptr;
    TextureInfo texture; // the atlas image the sprite lies in
    bool Valid() const { return sprite != nullptr; }
    // Size in design units.
    float Width() const { return sprite ? sprite->w / atlas->scale : 0; }
    float Height() const { return sprite ? sprite->h / atlas->scale : 0; }
};

class Resources {
  public:
    explicit Resources(std::filesystem::path root);
    void SetRenderer(Renderer* r) { renderer = r; }
    void SetAudio(Audio* a) { audio = a; }
    const std::filesystem::path& Root() const { return root; }

    std::optional<std::filesystem::path> FindFile(std::string_view path,
                                                  std::initializer_list<const char*> extensions) const;
    // "Textures/UI/BG/BG01" → the image; invalid when missing.
    // Images of the resource folder are decoded when first drawn (see Renderer::LoadTextureWhenShown).
    TextureInfo LoadTexture(std::string_view path);
    // Any other file (a picture in the data folder) is decoded at once: invalid when it does not.
    TextureInfo LoadTextureFile(const std::filesystem::path& file);
    bool HasTexture(std::string_view path) const;
    // Names (without extension) of the images or other files in a resource folder, sorted by name.
    std::vector<std::string> ListFolder(std::string_view folder) const;

    // Atlases are the files "Atlas/<name>.atlas"; all are indexed on first use.
    const AtlasFile* Atlas(std::string_view name);
    SpriteRef FindSprite(std::string_view atlasName, std::string_view spriteName);
    // Any atlas; the first that holds the name, in atlas name order.
    SpriteRef FindSprite(std::string_view spriteName);

    AudioClip LoadSound(std::string_view path);
    std::optional<std::string> ReadText(std::string_view pathWithExtension) const;

    // Object templates: factories that build an object under a parent, registered by path.
    using Factory = std::function<GameObject*(GameObject* parent)>;
    void RegisterTemplate(std::string path, Factory factory);
    bool HasTemplate(std::string_view path) const;
    GameObject* Instantiate(std::string_view path, GameObject* parent);

  private:
    void IndexAtlases();
    TextureInfo AtlasTexture(const AtlasFile& atlas, int page);
    // With whenShown (the shipped images) the file is decoded when first drawn, else at once; a file
    // that cannot be read is logged.
    TextureInfo LoadImage(const std::filesystem::path& file, bool whenShown);

    std::filesystem::path root;
    Renderer* renderer = nullptr;
    Audio* audio = nullptr;
    std::map<std::string, TextureInfo, std::less<>> textures;
    std::map<std::string, AudioClip, std::less<>> clips;
    std::map<std::string, std::unique_ptr<AtlasFile>, std::less<>> atlases;
    std::map<std::string, TextureInfo, std::less<>> atlasTextures; // by image file
    std::map<std::string, Factory, std::less<>> templates;
    bool atlasesIndexed = false;
};

} // namespace eng
