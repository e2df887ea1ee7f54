// Resource lookup and caching.
#include "engine/res/Resources.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace eng {
namespace fs = std::filesystem;

// Finds files under one root folder and keeps what it loads in maps by path or image name, filled
// on first request. Textures and sounds go through FindFile to the renderer or audio backend,
// while sprites go through the atlas index, which is built once, and then to the image of their
// page. SetRenderer and SetAudio belong before the first lookups, because a result obtained
// without a backend is cached like any other. Text files and single texture files bypass the
// caches.
Resources::Resources(fs::path r) : root(std::move(r)) {}

std::optional<fs::path> Resources::FindFile(std::string_view path,
                                            std::initializer_list<const char*> extensions) const {
    // Resource paths come from our own code and data; still, never leave the resource folder.
    if (path.find("..") != std::string_view::npos) {
        return std::nullopt;
    }
    // The order of extensions is the priority: with .png and .jpg both present, the .png wins. The
    // extension is appended, not substituted, so a dot in the name survives: "v1.2" becomes
    // "v1.2.png".
    for (const char* ext : extensions) {
        fs::path p = root / (std::string(path) + ext);
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) {
            return p;
        }
    }
    return std::nullopt;
}

bool Resources::HasTexture(std::string_view path) const {
    return FindFile(path, {".png", ".jpg"}).has_value();
}

TextureInfo Resources::LoadTexture(std::string_view path) {
    if (auto it = textures.find(path); it != textures.end()) {
        return it->second;
    }
    TextureInfo info;
    // A missing file is neither cached nor logged, so a later call searches the folder again.
    if (auto file = FindFile(path, {".png", ".jpg"})) {
        info = LoadImage(*file, true);
        textures.emplace(std::string(path), info);
    }
    return info;
}

TextureInfo Resources::LoadTextureFile(const fs::path& file) {
    return LoadImage(file, false);
}

TextureInfo Resources::LoadImage(const fs::path& file, bool whenShown) {
    if (!renderer) {
        return {};
    }
    TextureInfo t = whenShown ? renderer->LoadTextureWhenShown(file) : renderer->LoadTexture(file);
    if (!t.Valid()) {
        LogWarning("Resources: cannot load image " + file.string());
    }
    return t;
}

std::vector<std::string> Resources::ListFolder(std::string_view folder) const {
    std::vector<std::string> names;
    std::error_code ec;
    fs::path dir = root / std::string(folder);
    // The error code stands in for exceptions: a missing folder ends the loop before its first
    // pass and gives an empty list.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            names.push_back(it->path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    // Files that differ only in extension share a stem, so a.png and a.jpg yield one "a"; unique
    // needs the sorted order to see them side by side.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

void Resources::IndexAtlases() {
    // Set before the scan, so the folder is read once, even if it is missing or holds no usable
    // atlas.
    atlasesIndexed = true;
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(root / "Atlas", ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".atlas") {
            files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string error;
        auto parsed = ParseAtlasFile(ss.str(), &error);
        if (!parsed) {
            LogWarning("Resources: atlas " + f.filename().string() + " skipped: " + error);
            continue;
        }
        // The key is the file's stem, not the name given by the atlas line inside it.
        std::string name = f.stem().string();
        atlases[name] = std::make_unique<AtlasFile>(std::move(*parsed));
    }
}

const AtlasFile* Resources::Atlas(std::string_view name) {
    if (!atlasesIndexed) {
        IndexAtlases();
    }
    auto it = atlases.find(name);
    return it == atlases.end() ? nullptr : it->second.get();
}

TextureInfo Resources::AtlasTexture(const AtlasFile& atlas, int page) {
    const std::string& image = atlas.PageImage(page);
    // The key is the image name alone, so atlases or pages that name the same image share one
    // texture. A failed load is kept too and is therefore logged once.
    if (auto it = atlasTextures.find(image); it != atlasTextures.end()) {
        return it->second;
    }
    TextureInfo t = LoadImage(root / "Atlas" / image, true);
    atlasTextures.emplace(image, t);
    return t;
}

SpriteRef Resources::FindSprite(std::string_view atlasName, std::string_view spriteName) {
    SpriteRef ref;
    const AtlasFile* a = Atlas(atlasName);
    if (!a) {
        return ref;
    }
    // atlas and sprite are set together, since the size methods of SpriteRef divide by the atlas's
    // scale. Only the image of the sprite's own page is requested.
    if (const AtlasSprite* s = a->Find(spriteName)) {
        ref.atlas = a;
        ref.sprite = s;
        ref.texture = AtlasTexture(*a, s->page);
    }
    return ref;
}

SpriteRef Resources::FindSprite(std::string_view spriteName) {
    if (!atlasesIndexed) {
        IndexAtlases();
    }
    for (auto& [name, atlas] : atlases) {
        if (const AtlasSprite* s = atlas->Find(spriteName)) {
            return SpriteRef{atlas.get(), s, AtlasTexture(*atlas, s->page)};
        }
    }
    return {};
}

AudioClip Resources::LoadSound(std::string_view path) {
    if (auto it = clips.find(path); it != clips.end()) {
        return it->second;
    }
    AudioClip clip;
    std::string p(path);
    // "Music/Sound/undo" gives "undo"; without a slash, npos + 1 wraps to 0 and the whole path is
    // the name.
    clip.name = p.substr(p.find_last_of('/') + 1);
    if (auto file = FindFile(path, {".wav", ".ogg"})) {
        if (audio) {
            clip = audio->Load(*file, clip.name);
        }
    } else {
        LogWarning("Resources: no sound " + p);
    }
    // A missing sound is cached as well, so its warning appears once per path.
    clips.emplace(p, clip);
    return clip;
}

std::optional<std::string> Resources::ReadText(std::string_view pathWithExtension) const {
    if (pathWithExtension.find("..") != std::string_view::npos) {
        return std::nullopt;
    }
    // Binary mode keeps line ends as they are in the file. An empty file gives an empty string,
    // while one that cannot be opened gives nothing.
    std::ifstream in(root / std::string(pathWithExtension), std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void Resources::RegisterTemplate(std::string path, Factory factory) {
    // Registering a path again replaces its earlier factory.
    templates[std::move(path)] = std::move(factory);
}

bool Resources::HasTemplate(std::string_view path) const {
    return templates.count(path) > 0;
}

GameObject* Resources::Instantiate(std::string_view path, GameObject* parent) {
    auto it = templates.find(path);
    if (it == templates.end()) {
        LogWarning("Resources: no template " + std::string(path));
        return nullptr;
    }
    return it->second(parent);
}

} // namespace eng
