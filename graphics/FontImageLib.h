// The font faces and their glyph images.
#pragma once

#include "app/LObject.h"
#include "app/Singleton.h"

class FontImageLib : public Singleton<FontImageLib>, public LObject {
public:
    DECLARE_CLASS_RECORD()
    // Selects the face (0 to 3) every text operation uses.
    void SetFace(int face) { face_ = face; }
    int GetFace() const { return face_; }

private:
    int face_ = -1;
};
