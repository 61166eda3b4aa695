// The IME panes: the composition, candidate and input-language panes.
#pragma once

#include <string>

#include "app/Geometry.h"
#include "app/LObject.h"
#include "app/Singleton.h"

class IMEPane : public Singleton<IMEPane>, public LObject {
public:
    DECLARE_CLASS_RECORD()

    explicit IMEPane(const char16_t* languageName) : languageName_(languageName ? languageName : u"") {}
    const std::u16string& GetLanguageName() const { return languageName_; }
    // Where the candidate window goes: the text pane's caret or composition, in screen pixels.
    void SetCandidatePosition(Point at) { candidatePosition_ = at; }
    Point GetCandidatePosition() const { return candidatePosition_; }

private:
    std::u16string languageName_;
    Point candidatePosition_;
};
