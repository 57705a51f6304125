#pragma once
// The window's icon, drawn in code from the same shapes as the installed
// icon (packaging/gatehop.svg): two gates, the animal between them and its
// aim line, on a rounded square. The window shows it in the title bar and
// task switcher, also when the game runs from the build folder.

#include <cstdint>
#include <vector>

namespace gatehop {

// `size` x `size` pixels (at least 1), rows from the top, each pixel 0xAARRGGBB.
std::vector<uint32_t> WindowIconPixels(int size);

}  // namespace gatehop
