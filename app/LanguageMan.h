// The language of the run, chosen once at start from the system's language, and the numbered
// user-visible strings of that language from "Strings.txt" in the Basic archive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "app/LObject.h"
#include "app/Singleton.h"

class DATFile;

// The most characters of an account or character name: 6 in Korean, 12 otherwise. Set by the
// LanguageMan; the other names are the ones the network and world code use for the same value.
extern int MaxNameLength;
inline int& UserIdLength = MaxNameLength;
inline int& MaxCharacterNameLength = MaxNameLength;

class LanguageMan : public Singleton<LanguageMan>, public LObject {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int kStrings = 3000;
    // Lines of the string file and of the archive size list hold at most this many units.
    static constexpr size_t kMaxLineLength = 1023;

    struct Language {
        int primaryId;
        unsigned codePage;
    };
    static const Language kLanguages[4];

    // The language of the system (LC_ALL, LC_MESSAGES, LANG); English when none matches.
    LanguageMan();
    // A given language index 0 to 3 (tests, and the system choice above).
    explicit LanguageMan(int languageIndex);
    ~LanguageMan() override;

    // The language index of the system's default language.
    static int SystemLanguageIndex();
    // The row of a language identifier's primary language (its low 10 bits); 1 when none.
    static int LanguageIndexFromId(uint16_t languageId);

    int GetLanguage() const { return language_; }
    // Never null; empty for numbers without a string and outside 0 to 2999.
    const char16_t* GetString(int number) const;
    // The number of the string the text is: first the string GetString handed out at that very
    // address, else the first nonempty string of equal text; -1 for any other text.
    int FindString(const char16_t* text) const;

    // String number with its markers ^1, ^2 ... replaced by the arguments, written into a
    // buffer of `capacity` units (always NUL-terminated, cut where it does not fit). Returns the
    // units written without the NUL.
    size_t Format(char16_t* out, size_t capacity, int number,
                  std::initializer_list<std::u16string_view> args) const;
    std::u16string Format(int number, std::initializer_list<std::u16string_view> args) const;
    // The marker replacement itself. Markers are taken from the text only, never from inside an
    // argument (arguments carry server text); a marker without an argument stays as it is.
    static std::u16string ReplaceMarkers(std::u16string_view text,
                                         std::initializer_list<std::u16string_view> args);

    // One line of a UTF-16 text entry: up to CR (the unit after it is dropped) or the entry's
    // end; a backslash and an n become a line feed. False, with an empty line, only when called
    // at the end. Longer lines are cut at kMaxLineLength units.
    static bool ReadLine(DATFile& file, std::u16string& line);

private:
    void Load();

    int language_;
    std::unique_ptr<std::u16string[]> strings_;
};
