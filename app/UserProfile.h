// The settings of the character who is in the world: options, chat settings, macros, friends and
// blocked whisperers, the shortcut bar, the key bindings, map points and the whisper history.
// One file per character, "Profiles\<name>.dat" below the program folder: a 'UPRO' message whose
// bytes are shifted by their position. Saved every five minutes and when the profile goes.
// The option dialogs read and write the fields directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/ActionTable.h"
#include "app/Geometry.h"
#include "app/LObject.h"
#include "app/Singleton.h"
#include "app/TimerReceiver.h"

class Event;
class Message;

class UserProfile : public TimerReceiver, public Singleton<UserProfile>, public LObject {
public:
    DECLARE_CLASS_RECORD()

    static constexpr uint32_t kMessageCode = 'UPRO';
    static constexpr uint32_t kAutosaveTimer = 'UPsv';
    static constexpr uint32_t kAutosaveDelay = 300000;
    static constexpr int32_t kVersion = 2;
    // Units of a text field, its terminating NUL included.
    static constexpr size_t kTextCapacity = 256;
    static constexpr size_t kPathCapacity = 260;
    static constexpr int kMacroCount = 10;
    static constexpr int kListCount = 20;
    static constexpr int kShortcutColumns = 10;
    // A profile file is a few kilobytes; anything near this size is not one.
    static constexpr int64_t kMaxFileSize = 64 << 20;

    struct Binding {
        uint8_t key;
        uint8_t mod;
        uint8_t autoChatKey;
        uint8_t autoChatMod;
    };
    struct Shortcut {
        uint32_t isValid;
        int32_t type;  // 0 an inventory item, 1 a skill or spell
        uint8_t slot;
    };
    struct MapPoint {
        uint32_t id;
        int16_t mapNumber;
        Point pos;
        char16_t desc[kTextCapacity];
    };

    // Loads the character's file (defaults when there is none or it cannot be used) and starts
    // the autosave.
    explicit UserProfile(const char16_t* characterName);
    // Stops the autosave and saves.
    ~UserProfile() override;
    UserProfile(const UserProfile&) = delete;
    UserProfile& operator=(const UserProfile&) = delete;

    // The lowest action bound to a key-down event, else -1. A non-zero selector chooses the
    // AutoChat bindings.
    int32_t FindKeyAction(int32_t autoChat, const Event* event) const;
    bool IsKeyOfAction(int32_t autoChat, int32_t action, const Event* event) const;

    // Row must be 0 and column 0 to 9; other cells are empty and cannot be set.
    bool GetShortcut(int32_t row, int32_t column, int32_t* type, uint8_t* slot) const;
    void SetShortcut(int32_t row, int32_t column, int32_t type, uint8_t slot);
    void ClearShortcut(int32_t row, int32_t column);

    int32_t GetWhisperHistoryCount() const { return static_cast<int32_t>(whisperHistory.size()); }
    // Name i counted from the most recent; null outside the list.
    const char16_t* GetWhisperHistoryName(int32_t i) const;
    void AddWhisperHistory(const char16_t* name);

    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;

    void Save();
    bool Load(const char16_t* characterName);
    // The load from the bytes of a profile file (unshifted in place).
    bool LoadBytes(std::vector<uint8_t>& bytes, const char16_t* characterName);
    void SetDefaults(const char16_t* characterName);
    void WriteMessage(Message& message) const;
    bool ReadMessage(const Message& message);

    // Whether the profile has a file at all: a character name that cannot be a file name (a
    // path separator, "..", a control character, a character no file name holds) keeps the
    // profile in memory only.
    bool HasFile() const { return hasFile_; }
    static bool IsUsableFileName(std::u16string_view name);
    // The position-dependent shift of the file's bytes, and its inverse.
    static void Scramble(uint8_t* data, size_t size);
    static void Unscramble(uint8_t* data, size_t size);

    int32_t shortcutsRow;
    int32_t selShortcut;
    uint32_t doPK;
    int32_t chatType;
    int32_t maxWhisperHistorySize;
    uint32_t showWeaponArmor;
    uint32_t repCheck;
    uint32_t levelCheck;

    uint32_t showHelpTooltip;
    int32_t openClose;
    uint32_t autoChat;
    uint32_t showMessageScroll;
    uint32_t showWhisper;
    uint32_t showShout;
    uint32_t showMessage;
    int32_t viewMode;
    uint32_t showChatShow;
    uint32_t showGroup;

    uint32_t alphaBlending;
    uint32_t shadow;
    uint32_t behindStatic;
    uint32_t effect;
    uint32_t lighting;

    uint32_t sound;
    uint8_t soundVolume;
    uint32_t music;
    uint8_t musicVolume;

    char16_t macros[kMacroCount][kTextCapacity];
    char16_t blockWhisper[kListCount][kTextCapacity];
    char16_t friends[kListCount][kTextCapacity];
    char16_t path[kPathCapacity];
    char16_t name[kTextCapacity];
    uint8_t keyTranslation[256];
    Binding bindings[kActionCount];
    Shortcut shortcuts[kShortcutColumns];
    uint32_t mapPointNextID;
    std::map<uint32_t, MapPoint> mapPoints;
    std::deque<std::u16string> whisperHistory;

private:
    std::u16string KeptAsidePath() const;
    void ArmAutosave();
    void StopAutosave();
    // A file that exists but cannot be loaded is renamed out of the way of the next save.
    void KeepFileAside();

    bool hasFile_ = false;
};
