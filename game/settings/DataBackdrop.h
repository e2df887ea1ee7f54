// The backdrop catalogue: the backdrops among the resources, their landscape variants, and the
// pictures the player has put into the data folder "BG".
#pragma once

#include "engine/core/Renderer.h"
#include "game/util/Singleton.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace game {

// Created during start-up, it lists names only: no image is loaded until a picker asks for a tile's
// picture (Thumbnail), which loads it once and keeps it for the run. The data folder is listed once,
// at creation, and only what can be a picture: regular files with an image extension and a size
// within MAX_FILE_BYTES, whose first bytes say PNG or JPEG. Anything else is skipped with a log line,
// and so is a listed file that then fails to load; neither stops the picker.
class DataBackdrop : public Singleton<DataBackdrop> {
  public:
    static constexpr const char* FOLDER = "Textures/UI/BG/";
    static constexpr const char* LANDSCAPE_FOLDER = "Textures/UI/Landscape/";
    static constexpr const char* THUMB_FOLDER = "Textures/UI/BGThumb/";
    static constexpr const char* DEFAULT_BACKDROP = "BG01";
    static constexpr std::uintmax_t MAX_FILE_BYTES = 8u << 20;

    std::vector<std::string> resourcesBackdrop; // names, in folder order
    std::vector<std::string> dataPathBackdrop;  // full paths, sorted

    void Awake() override;

    bool IsInResource(const std::string& textureName) const;
    std::string GetBGDataPath() const;
    void CreateBGDataPath() const;
    void RefreshBGData();

    // Whether a backdrop has its own picture for the landscape layout.
    static bool HasLandscapeImage(const std::string& name);
    // The resource path of a backdrop's picture for a layout.
    static std::string ImagePath(const std::string& name, bool landscape);
    // Whether a file may be listed; when not, why.
    static bool IsListableImage(const std::filesystem::path& file, std::string& why);
    // The listable images of a folder, sorted by path; the others are logged and left out.
    static std::vector<std::string> ListImages(const std::filesystem::path& folder);

    // A tile's picture: a resource backdrop's small preview (its full picture when it has none), or
    // a data-folder file. Invalid when it cannot be loaded; the failure is logged once.
    eng::TextureInfo Thumbnail(const std::string& nameOrPath);

  private:
    std::map<std::string, eng::TextureInfo> dataImages; // data-folder files loaded so far
};

} // namespace game
