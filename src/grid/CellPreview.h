// What a grid cell draws of its text. Only the start of a long value is laid out (a cell is
// at most a few thousand pixels wide), cut at a whole character; the stored text stays whole.
#pragma once

#include <cstddef>
#include <string_view>

namespace grid {

inline constexpr std::size_t kCellPreviewBytes = 4096;

// The longest prefix of utf8 of at most maxBytes bytes that ends on a character boundary.
std::string_view CellPreview(std::string_view utf8, std::size_t maxBytes = kCellPreviewBytes);

}  // namespace grid
