// The program's icon: two cards fanned on a felt tile, at any square size.
#pragma once

#include <vector>

#include "Canvas.h"

namespace assetgen {

// The sizes the desktop's icon theme looks for, in pixels.
const std::vector<int>& AppIconSizes();

// The icon drawn at size x size pixels; transparent around the rounded tile.
Canvas DrawAppIcon(int size);

} // namespace assetgen
