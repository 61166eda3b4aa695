// The language of the run and its string table.
#pragma once

#include "app/LObject.h"
#include "app/Singleton.h"

// The most characters of an account or character name: 6 in Korean, 12 otherwise.
extern int MaxNameLength;

class LanguageMan : public Singleton<LanguageMan>, public LObject {
public:
    DECLARE_CLASS_RECORD()

    // Chooses the language from the system's language: 0 Korean, 1 English (also the default),
    // 2 Japanese, 3 Chinese.
    LanguageMan();

    int GetLanguage() const { return language_; }
    // The string with that number; empty when there is none.
    const char16_t* GetString(int number) const;

private:
    int language_ = 1;
};
