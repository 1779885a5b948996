// Hit masks: which pixels of a button's picture are solid enough to be
// clicked. A mask is one bit vector per image column, each with one bit per
// image row; bit [x][y] is set when the pixel's alpha is not 0.
#pragma once

#include "engine/platform/image.h"

#include <string>
#include <vector>

namespace Engine {

using tHitMask = std::vector<std::vector<bool>>;

// The bit of the mask at a place (dx, dy) of a width x height rectangle
// that the mask covers, measured from its top left corner: the column and
// row that place scales to, kept within the mask. False for a mask without
// any pixel.
bool hitMaskBitAt(const tHitMask& mask, float dx, float dy, float width, float height);

// Sizes the mask to the image and sets the bit of every pixel with alpha.
void hitMaskFromImage(const platform::sImage& image, tHitMask& mask);

// The render device's loadMask: the image file of that path through the
// file system, decoded as textures are (JNG, PNG, JPEG, BMP, TGA). A missing
// file raises the file system's error; an image that cannot be decoded
// raises the error that a texture of it would (deviceFactory.h), and the
// mask is then left as it was.
void loadHitMask(const std::string& path, tHitMask& mask);

} // namespace Engine
