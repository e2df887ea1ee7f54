// Listing the backdrops and loading their pictures when a picker needs them.
#include "game/settings/DataBackdrop.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/res/Resources.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>

namespace fs = std::filesystem;

namespace game {
namespace {
std::string Lower(std::string s) {
    // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
    // char can hold in names outside ASCII.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

bool HasImageSignature(const fs::path& file) {
    std::array<unsigned char, 4> head{};
    std::ifstream in(file, std::ios::binary);
    // A file shorter than four bytes fails the read and is refused, even though the JPEG test
    // needs only three.
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) {
        return false;
    }
    bool png = head[0] == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G';
    bool jpeg = head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
    return png || jpeg;
}
} // namespace

void DataBackdrop::Awake() {
    eng::Engine& e = GetEngine();
    // Without the resource service the resource list stays empty, but the data folder is still
    // listed below.
    if (e.GetServices().resources) {
        std::string folder = FOLDER;
        // FOLDER ends in a slash for joining names; the listing is asked for "Textures/UI/BG"
        // without it.
        folder.pop_back();
        resourcesBackdrop = e.Res().ListFolder(folder);
    }
    // Created before it is listed, so the player has a folder to put pictures into from the first
    // run.
    CreateBGDataPath();
    RefreshBGData();
    eng::Log("==DataBackdrop== " + std::to_string(resourcesBackdrop.size()) + " backdrops, " +
             std::to_string(dataPathBackdrop.size()) + " in the data folder");
}

bool DataBackdrop::IsInResource(const std::string& textureName) const {
    return std::find(resourcesBackdrop.begin(), resourcesBackdrop.end(), textureName) !=
           resourcesBackdrop.end();
}

std::string DataBackdrop::GetBGDataPath() const {
    const fs::path& data = GetEngine().Device().persistentDataPath;
    // An empty string means there is no data folder. Joining "BG" to an empty path would name a
    // folder in the working directory instead.
    return data.empty() ? std::string() : (data / "BG").string();
}

void DataBackdrop::CreateBGDataPath() const {
    std::string path = GetBGDataPath();
    // The error_code overloads report a failure instead of throwing, so a folder that cannot be
    // created costs only a log line.
    std::error_code ec;
    if (!path.empty() && !fs::exists(path, ec)) {
        fs::create_directories(path, ec);
        if (ec) {
            eng::Log("====ex= cannot create " + path + ": " + ec.message());
        }
    }
}

void DataBackdrop::RefreshBGData() {
    // Cleared first, so a folder that has gone leaves an empty list, not the old one. Pictures
    // already in dataImages stay.
    dataPathBackdrop.clear();
    std::string path = GetBGDataPath();
    std::error_code ec;
    if (!path.empty() && fs::is_directory(path, ec)) {
        dataPathBackdrop = ListImages(path);
    }
}

bool DataBackdrop::HasLandscapeImage(const std::string& name) {
    return name == "BG46" || name == "BG47" || name == "BG48" || name == "BG49";
}

std::string DataBackdrop::ImagePath(const std::string& name, bool landscape) {
    // The condition picks the folder and the name is added to either: BG46 in landscape gives
    // "Textures/UI/Landscape/BG46", BG01 gives "Textures/UI/BG/BG01".
    return (landscape && HasLandscapeImage(name) ? LANDSCAPE_FOLDER : FOLDER) + name;
}

bool DataBackdrop::IsListableImage(const fs::path& file, std::string& why) {
    std::error_code ec;
    // symlink_status does not follow links, so a link is refused even when it leads to a picture.
    // A missing file ends here too.
    if (!fs::is_regular_file(fs::symlink_status(file, ec))) {
        why = "not a regular file";
        return false;
    }
    std::string ext = Lower(file.extension().string());
    if (ext != ".png" && ext != ".jpg" && ext != ".jpeg") {
        why = "not an image";
        return false;
    }
    std::uintmax_t size = fs::file_size(file, ec);
    // ec is tested first because the size means nothing after an error. A file of exactly
    // MAX_FILE_BYTES passes.
    if (ec || size > MAX_FILE_BYTES) {
        why = ec ? ec.message() : "larger than " + std::to_string(MAX_FILE_BYTES) + " bytes";
        return false;
    }
    // Comes last because it is the only check that opens the file.
    if (!HasImageSignature(file)) {
        why = "not a PNG or JPEG picture";
        return false;
    }
    return true;
}

std::vector<std::string> DataBackdrop::ListImages(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    // A folder that cannot be opened gives no rounds at all; an error on the way ends the loop and
    // keeps what was found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string why;
        if (IsListableImage(it->path(), why)) {
            out.push_back(it->path().string());
        } else {
            eng::Log("==DataBackdrop== skipped " + it->path().string() + ": " + why);
        }
    }
    // Directory order is unspecified, so sorting keeps the tiles in the same order from run to
    // run.
    std::sort(out.begin(), out.end());
    return out;
}

eng::TextureInfo DataBackdrop::Thumbnail(const std::string& nameOrPath) {
    eng::Engine& e = GetEngine();
    if (!e.GetServices().resources) {
        return {};
    }
    eng::Resources& res = e.Res();
    if (IsInResource(nameOrPath)) {
        std::string thumb = THUMB_FOLDER + nameOrPath;
        return res.LoadTexture(res.HasTexture(thumb) ? thumb : FOLDER + nameOrPath);
    }
    // Failed loads are in this map too, as invalid pictures, so a bad file is neither tried nor
    // logged again.
    if (auto it = dataImages.find(nameOrPath); it != dataImages.end()) {
        return it->second;
    }
    eng::TextureInfo info;
    std::string why;
    // Only a listed path may be loaded, and it is checked again because the file can have changed
    // since the listing.
    if (std::find(dataPathBackdrop.begin(), dataPathBackdrop.end(), nameOrPath) == dataPathBackdrop.end()) {
        eng::Log("====ex= backdrop '" + nameOrPath + "' is neither a resource nor a listed file");
    } else if (!IsListableImage(nameOrPath, why)) {
        eng::Log("====ex= backdrop file " + nameOrPath + " changed: " + why);
    } else {
        info = res.LoadTextureFile(nameOrPath);
        if (!info.Valid()) {
            eng::Log("====ex= backdrop file " + nameOrPath + " does not load; left out");
        }
    }
    dataImages[nameOrPath] = info;
    return info;
}

} // namespace game
