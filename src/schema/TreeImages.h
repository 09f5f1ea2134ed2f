// The table tree's four 12-pixel images (a strip; index 0 is not used by the tree).
#pragma once

#include <QIcon>

inline constexpr int kTreeImageSize = 12;

// Image 1 the root, 2 a table, 3 a column. Interface thread only.
QIcon TreeImage(int index);
