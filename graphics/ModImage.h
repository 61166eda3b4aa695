// The highlight edge of a sprite image: runs only, level 31 on every sprite pixel (one that is
// not the colour key) within one pixel, diagonals included, of an edge pixel (a sprite pixel
// with a direct neighbour outside the sprite or the image); level 0 elsewhere. An image without
// pixels has no sprite pixels.
#pragma once

#include "graphics/Image.h"

class ModImage : public Image {
public:
    explicit ModImage(const Image& source);
    ~ModImage() override = default;
};

// Hands an image no longer needed to the deferred-deletion bin (deletes it at once without one),
// since a pointer handed out earlier in the frame may still be drawn.
void DiscardImage(Image* image);
