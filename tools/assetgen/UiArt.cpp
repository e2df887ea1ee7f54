// Gathers every interface sprite into one list for the "UI" atlas.
#include "UiArt.h"

namespace assetgen {

std::vector<Sprite> UiSprites() {
    std::vector<Sprite> all;
    for (auto part : {UiTableSprites, UiFrameSprites, UiBadgeSprites, UiIconSprites, UiFlagSprites}) {
        for (Sprite& s : part()) {
            all.push_back(std::move(s));
        }
    }
    return all;
}

} // namespace assetgen
