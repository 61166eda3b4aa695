/*
 * Keeps one character's settings, lists and shortcuts in memory and in a scrambled file. The
 * constructor sets defaults and loads the file over them; from then on a timer saves at intervals,
 * and the destructor saves a last time. Saving runs from the fields through WriteMessage, an
 * encoded Message and Scramble to the file, and loading takes these steps backwards, so a change
 * to one side needs its match on the other. hasFile_ gates both directions: while it is false, the
 * profile lives in memory alone.
 */
#include "app/UserProfile.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "app/Error.h"
#include "app/Event.h"
#include "app/LanguageMan.h"
#include "app/Message.h"
#include "app/TimerHeap.h"
#include "platform/File.h"
#include "platform/Text.h"

namespace {

constexpr char16_t kFolder[] = u"Profiles";
// Key names are formatted into a field of 63 units and its NUL.
constexpr size_t kKeyCapacity = 64;
constexpr size_t kMaxTextUnits = UserProfile::kTextCapacity - 1;

// The longest name of the language, as a count of units a name field can hold.
size_t NameLimit() {
    // Clamped at both ends: a negative MaxNameLength gives 0, and one beyond the field gives
    // kTextCapacity - 1, which leaves room for the NUL.
    return static_cast<size_t>(std::clamp(MaxNameLength, 0, static_cast<int>(kMaxTextUnits)));
}

// Stops at the NUL or at limit, whichever comes first, so text without a NUL is not read past
// limit units. Null counts as empty.
size_t BoundedLength(const char16_t* text, size_t limit) {
    size_t length = 0;
    if (text) {
        while (length < limit && text[length] != 0) ++length;
    }
    return length;
}

// The field must hold limit + 1 units, since the NUL is written after the copied part. The length
// test keeps a null text away from memcpy, which may not be given one even for zero bytes.
void CopyCut(char16_t* field, const char16_t* text, size_t limit) {
    const size_t length = BoundedLength(text, limit);
    if (length) std::memcpy(field, text, length * sizeof(char16_t));
    field[length] = 0;
}

// Formats a key for the length of one call. The pointer it converts to refers to its own buffer,
// so a temporary KeyName may be passed as an argument, but its pointer must not be kept after the
// statement.
struct KeyName {
    char16_t text[kKeyCapacity];
    template <typename... Args>
    explicit KeyName(const char16_t* format, Args... args) {
        platform::FormatTo(text, kKeyCapacity, format, args...);
    }
    operator const char16_t*() const { return text; }
};

// The scalar keys, in the order they are read. One table serves writing and reading.
struct ScalarKey {
    // The kind tells which one of the three member pointers is set, the others being null, and in
    // which type the value is stored. Both flag kinds share flagField and differ only in their
    // type in the file.
    enum Kind { Int32, Int32Flag, UInt8Flag, UInt8 } kind;
    const char16_t* key;
    int32_t UserProfile::*int32Field;
    uint32_t UserProfile::*flagField;
    uint8_t UserProfile::*byteField;
    // Inclusive bounds for Int32 and UInt8 keys, checked on reading only. The flag kinds ignore
    // them.
    int32_t low;
    int32_t high;
    // Keys that version 1 files lack; they then take this value.
    bool sinceVersion2;
    uint32_t version1Value;
};

// The full range of the type, for a key whose every value is accepted.
constexpr int32_t kAny32Low = INT32_MIN;
constexpr int32_t kAny32High = INT32_MAX;

// A value outside the bounds is not clamped but fails the whole load: with -1 to 3 for ChatType, a
// stored 4 brings back the defaults for everything.
ScalarKey Ranged(const char16_t* key, int32_t UserProfile::*field, int32_t low, int32_t high) {
    return {ScalarKey::Int32, key, field, nullptr, nullptr, low, high, false, 0};
}
ScalarKey Flag32(const char16_t* key, uint32_t UserProfile::*field) {
    return {ScalarKey::Int32Flag, key, nullptr, field, nullptr, 0, 0, false, 0};
}
// With sinceVersion2 set, a file of a version below 2 is not asked for the key and the field takes
// version1Value.
ScalarKey Flag8(const char16_t* key, uint32_t UserProfile::*field, bool sinceVersion2 = false,
                uint32_t version1Value = 0) {
    return {ScalarKey::UInt8Flag, key, nullptr, field, nullptr, 0, 0, sinceVersion2, version1Value};
}
ScalarKey Byte(const char16_t* key, uint8_t UserProfile::*field, int32_t low, int32_t high) {
    return {ScalarKey::UInt8, key, nullptr, nullptr, field, low, high, false, 0};
}

// A key that cannot be read fails the whole profile. A row added here therefore needs a version
// rule like that of the two sinceVersion2 rows, or the files already saved would no longer load.
const ScalarKey kScalarKeys[] = {
    Ranged(u"ShortcutsRow", &UserProfile::shortcutsRow, 0, 0),
    Ranged(u"SelShortcut", &UserProfile::selShortcut, 0, 9),
    Flag32(u"DoPK", &UserProfile::doPK),
    Ranged(u"ChatType", &UserProfile::chatType, -1, 3),
    Ranged(u"MaxWhisperHistorySize", &UserProfile::maxWhisperHistorySize, kAny32Low, kAny32High),
    Flag8(u"ShowWeaponArmor", &UserProfile::showWeaponArmor),
    Flag8(u"RepCheck", &UserProfile::repCheck),
    Flag8(u"LevelCheck", &UserProfile::levelCheck),
    Flag8(u"Game.ShowHelpTooltip", &UserProfile::showHelpTooltip),
    Ranged(u"Game.OpenClose", &UserProfile::openClose, 0, 3),
    Flag8(u"Game.AutoChat", &UserProfile::autoChat),
    Flag8(u"Game.ShowMessageScroll", &UserProfile::showMessageScroll),
    Flag8(u"Game.ShowWhisper", &UserProfile::showWhisper),
    Flag8(u"Game.ShowShout", &UserProfile::showShout),
    Flag8(u"Game.ShowMessage", &UserProfile::showMessage),
    Ranged(u"Game.ViewMode", &UserProfile::viewMode, 0, 2),
    Flag8(u"Game.ShowChatShow", &UserProfile::showChatShow, true, 1),
    Flag8(u"Game.ShowGroup", &UserProfile::showGroup, true, 0),
    Flag8(u"Graphics.AlphaBlending", &UserProfile::alphaBlending),
    Flag8(u"Graphics.Shadow", &UserProfile::shadow),
    Flag8(u"Graphics.BehindStatic", &UserProfile::behindStatic),
    Flag8(u"Graphics.Effect", &UserProfile::effect),
    Flag8(u"Graphics.Lighting", &UserProfile::lighting),
    Flag8(u"Sound.Sound", &UserProfile::sound),
    Byte(u"Sound.SoundVolume", &UserProfile::soundVolume, 0, 127),
    Flag8(u"Sound.Music", &UserProfile::music),
    Byte(u"Sound.MusicVolume", &UserProfile::musicVolume, 0, 127),
};

// Sign-widens a modifier mask the way the file has always stored it.
uint16_t WidenMod(uint8_t mod) { return static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(mod))); }

// Reads a text into a field, cut to limit units.
bool ReadText(const Message& message, const char16_t* key, char16_t* field, size_t limit) {
    uint32_t length = static_cast<uint32_t>(limit);
    return message.GetString(key, field, &length);
}

}  // namespace

DEFINE_CLASS_RECORD(UserProfile, LObject)

UserProfile::UserProfile(const char16_t* characterName) {
    // A null name becomes an empty one, which IsUsableFileName refuses, so such a profile has no
    // file.
    const char16_t* given = characterName ? characterName : u"";
    hasFile_ = IsUsableFileName(given);
    path[0] = 0;
    if (hasFile_) platform::FormatTo(path, kPathCapacity, u"%s\\%s.dat", kFolder, given);
    SetDefaults(given);
    if (!Load(given)) {
        // Nothing of a damaged or foreign file survives in memory.
        SetDefaults(given);
        // A new character simply has no file yet, and then there is nothing to move. Otherwise the
        // refused file must be out of the way before the autosave starts, because the next Save
        // would replace it.
        if (hasFile_ && platform::FileExists(path)) KeepFileAside();
    }
    ArmAutosave();
}

UserProfile::~UserProfile() {
    StopAutosave();
    // Writes what changed since the last autosave.
    Save();
}

bool UserProfile::IsUsableFileName(std::u16string_view name) {
    // "Profiles\" + name + ".dat" must fit the path field whole: a cut path names another file.
    constexpr size_t kMaxLength = kPathCapacity - 1 - (std::size(kFolder) - 1) - 5;
    // The 5 stands for the backslash and ".dat", and the 1 for the NUL. With the 8 units of the
    // folder name, that leaves kPathCapacity - 14 units for the character's name.
    if (name.empty() || name.size() > kMaxLength) return false;
    if (name.find(u"..") != std::u16string_view::npos) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        if (c < 0x20 || c == 0x7F) return false;
        if (std::u16string_view(u"\\/:*?\"<>|").find(c) != std::u16string_view::npos) return false;
        // A lone surrogate has no file-name form; two names would meet in one replacement.
        if (c >= 0xD800 && c <= 0xDBFF) {
            // A high surrogate must be followed by a low one. The pair D83D DE00 passes, and the
            // extra step of i skips its second half, which the branch below would otherwise refuse
            // as a lone one.
            if (i + 1 >= name.size() || name[i + 1] < 0xDC00 || name[i + 1] > 0xDFFF) return false;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

// Adds each byte's index modulo 256, so the change depends on position alone: FE at index 3
// becomes 01, and the byte at index 256 stays as it is.
void UserProfile::Scramble(uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(data[i] + i);
}

// The exact inverse of Scramble: 01 at index 3 becomes FE again. It must start at the same first
// byte, or every index is off.
void UserProfile::Unscramble(uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(data[i] - i);
}

// Has to reset every field that ReadMessage can write, because it also clears up after a load that
// failed halfway. A new stored field needs its default here.
void UserProfile::SetDefaults(const char16_t* characterName) {
    CopyCut(name, characterName, NameLimit());
    shortcutsRow = 0;
    selShortcut = 0;
    doPK = 0;
    chatType = -1;
    maxWhisperHistorySize = 15;
    showWeaponArmor = repCheck = levelCheck = 0;
    showHelpTooltip = 1;
    openClose = 3;
    autoChat = 0;
    showMessageScroll = showWhisper = showShout = showMessage = 1;
    viewMode = 0;
    showChatShow = 1;
    showGroup = 0;
    alphaBlending = shadow = behindStatic = effect = 1;
    lighting = 0;
    sound = music = 1;
    soundVolume = musicVolume = 63;
    std::memset(macros, 0, sizeof macros);
    std::memset(blockWhisper, 0, sizeof blockWhisper);
    std::memset(friends, 0, sizeof friends);
    // Each key first stands for itself; then codes 96 to 105 are lowered by 48, so that 96 gives
    // 48 and 105 gives 57.
    for (int key = 0; key < 256; ++key) keyTranslation[key] = static_cast<uint8_t>(key);
    // The numeric keypad's digits count as the digit keys.
    for (int key = 96; key <= 105; ++key) keyTranslation[key] = static_cast<uint8_t>(key - 48);
    for (int action = 0; action < kActionCount; ++action) {
        const ActionInfo& info = GetActionInfo(action);
        bindings[action] = {info.key, info.mod, info.autoChatKey, info.autoChatMod};
    }
    for (Shortcut& shortcut : shortcuts) shortcut = {0, 0, 0};
    mapPointNextID = 1;
    // ReadMessage adds to these two lists without clearing them, so they must be empty before it
    // runs.
    mapPoints.clear();
    whisperHistory.clear();
}

void UserProfile::WriteMessage(Message& message) const {
    message.AddString(u"Name", name);
    message.AddInt32(u"Version", kVersion);
    // Values are written without a range check. A field that has left its row's bounds is saved as
    // it is, and the file is then refused at the next load.
    for (const ScalarKey& scalar : kScalarKeys) {
        switch (scalar.kind) {
            case ScalarKey::Int32: message.AddInt32(scalar.key, this->*scalar.int32Field); break;
            case ScalarKey::Int32Flag:
                message.AddInt32(scalar.key, static_cast<int32_t>(this->*scalar.flagField));
                break;
            case ScalarKey::UInt8Flag:
                message.AddUInt8(scalar.key, static_cast<uint8_t>(this->*scalar.flagField));
                break;
            case ScalarKey::UInt8: message.AddUInt8(scalar.key, this->*scalar.byteField); break;
        }
    }
    for (int i = 0; i < kMacroCount; ++i) message.AddString(KeyName(u"Macro%02d", i), macros[i]);
    for (int i = 0; i < kListCount; ++i) {
        message.AddString(KeyName(u"BlockWhisper%02d", i), blockWhisper[i]);
    }
    for (int i = 0; i < kListCount; ++i) message.AddString(KeyName(u"Friend%02d", i), friends[i]);
    for (int action = 0; action < kActionCount; ++action) {
        const char16_t* actionName = GetActionInfo(action).name;
        const Binding& binding = bindings[action];
        message.AddUInt8(KeyName(u"Key.%s.Key", actionName), binding.key);
        // WidenMod copies the top bit of the mask upwards: 0x04 is stored as 0x0004, but 0x80 as
        // 0xFF80.
        message.AddUInt16(KeyName(u"Key.%s.Mod", actionName), WidenMod(binding.mod));
        message.AddUInt8(KeyName(u"Key.%s.AutoChatKey", actionName), binding.autoChatKey);
        message.AddUInt16(KeyName(u"Key.%s.AutoChatMod", actionName), WidenMod(binding.autoChatMod));
    }
    for (int column = 0; column < kShortcutColumns; ++column) {
        const Shortcut& shortcut = shortcuts[column];
        // All three values are written for an empty cell too; ReadMessage then stops at IsValid
        // and ignores the rest.
        message.AddUInt8(KeyName(u"Shortcut.%d.%d.IsValid", 0, column),
                         static_cast<uint8_t>(shortcut.isValid));
        message.AddInt32(KeyName(u"Shortcut.%d.%d.Type", 0, column), shortcut.type);
        message.AddUInt8(KeyName(u"Shortcut.%d.%d.Slot", 0, column), shortcut.slot);
    }
    message.AddUInt32(u"MapPoint.NextID", mapPointNextID);
    message.AddInt32(u"MapPoint.Count", static_cast<int32_t>(mapPoints.size()));
    // The number in the key is the point's place in the map's order, not its ID: points with the
    // IDs 3 and 9 are stored under 00000000 and 00000001. This lets the reader count up from 0.
    uint32_t index = 0;
    for (const auto& [id, point] : mapPoints) {
        message.AddUInt32(KeyName(u"MapPoint%08x.ID", index), point.id);
        message.AddInt16(KeyName(u"MapPoint%08x.MapNumber", index), point.mapNumber);
        message.AddPoint(KeyName(u"MapPoint%08x.Pos", index), point.pos);
        message.AddString(KeyName(u"MapPoint%08x.Desc", index), point.desc);
        ++index;
    }
    message.AddInt32(u"WhisperHistorySize", static_cast<int32_t>(whisperHistory.size()));
    for (size_t i = 0; i < whisperHistory.size(); ++i) {
        message.AddString(KeyName(u"WhisperHistory%02d.Name", static_cast<int>(i)),
                          whisperHistory[i].c_str());
    }
}

// Writes straight into the fields as it goes. After a false return the profile is a mix of old and
// new values, and the caller must set the defaults again.
bool UserProfile::ReadMessage(const Message& message) {
    if (message.code != kMessageCode) return false;
    if (!ReadText(message, u"Name", name, NameLimit())) return false;
    int32_t version = 0;
    if (!message.GetInt32(u"Version", &version)) return false;
    for (const ScalarKey& scalar : kScalarKeys) {
        // Only flag rows may set sinceVersion2, as this branch writes through flagField, which is
        // null in the other rows.
        if (scalar.sinceVersion2 && version < 2) {
            this->*scalar.flagField = scalar.version1Value;
            continue;
        }
        switch (scalar.kind) {
            case ScalarKey::Int32: {
                int32_t value = 0;
                if (!message.GetInt32(scalar.key, &value)) return false;
                if (value < scalar.low || value > scalar.high) return false;
                this->*scalar.int32Field = value;
                break;
            }
            case ScalarKey::Int32Flag: {
                int32_t value = 0;
                if (!message.GetInt32(scalar.key, &value)) return false;
                // Any nonzero value becomes 1, so a stored 5 is written back as 1.
                this->*scalar.flagField = value != 0;
                break;
            }
            case ScalarKey::UInt8Flag: {
                uint8_t value = 0;
                if (!message.GetUInt8(scalar.key, &value)) return false;
                this->*scalar.flagField = value != 0;
                break;
            }
            case ScalarKey::UInt8: {
                uint8_t value = 0;
                if (!message.GetUInt8(scalar.key, &value)) return false;
                if (value < scalar.low || value > scalar.high) return false;
                this->*scalar.byteField = value;
                break;
            }
        }
    }
    for (int i = 0; i < kMacroCount; ++i) {
        if (!ReadText(message, KeyName(u"Macro%02d", i), macros[i], kMaxTextUnits)) return false;
    }
    for (int i = 0; i < kListCount; ++i) {
        if (!ReadText(message, KeyName(u"BlockWhisper%02d", i), blockWhisper[i], NameLimit())) return false;
    }
    for (int i = 0; i < kListCount; ++i) {
        if (!ReadText(message, KeyName(u"Friend%02d", i), friends[i], NameLimit())) return false;
    }
    // The key bindings are written but never read back: they always start as the table's.
    for (int column = 0; column < kShortcutColumns; ++column) {
        Shortcut& shortcut = shortcuts[column];
        uint8_t isValid = 0;
        if (!message.GetUInt8(KeyName(u"Shortcut.%d.%d.IsValid", 0, column), &isValid)) return false;
        shortcut.isValid = isValid;
        // Type and slot of an empty cell are left at their defaults, and a strange type stored
        // there cannot fail the load.
        if (isValid == 0) continue;
        if (!message.GetInt32(KeyName(u"Shortcut.%d.%d.Type", 0, column), &shortcut.type)) return false;
        if (shortcut.type != 0 && shortcut.type != 1) return false;
        if (!message.GetUInt8(KeyName(u"Shortcut.%d.%d.Slot", 0, column), &shortcut.slot)) return false;
    }
    if (!message.GetUInt32(u"MapPoint.NextID", &mapPointNextID)) return false;
    int32_t count = 0;
    if (!message.GetInt32(u"MapPoint.Count", &count)) return false;
    // A count of 0 or less reads no points. One that is too high fails at the first key that
    // cannot be read.
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t index = static_cast<uint32_t>(i);
        MapPoint point{};
        if (!message.GetUInt32(KeyName(u"MapPoint%08x.ID", index), &point.id)) return false;
        if (!message.GetInt16(KeyName(u"MapPoint%08x.MapNumber", index), &point.mapNumber)) return false;
        if (!message.GetPoint(KeyName(u"MapPoint%08x.Pos", index), &point.pos)) return false;
        if (!ReadText(message, KeyName(u"MapPoint%08x.Desc", index), point.desc, kMaxTextUnits)) return false;
        mapPoints.emplace(point.id, point);  // a repeated ID keeps the first
    }
    if (!message.GetInt32(u"WhisperHistorySize", &count)) return false;
    for (int32_t i = 0; i < count; ++i) {
        char16_t entry[kTextCapacity];
        if (!ReadText(message, KeyName(u"WhisperHistory%02d.Name", i), entry, NameLimit())) return false;
        // Entries are written from the front and added at the back here, so the newest name stays
        // first.
        whisperHistory.emplace_back(entry);
    }
    return true;
}

bool UserProfile::Load(const char16_t* characterName) {
    if (!hasFile_) return false;
    platform::File file;
    if (!file.Open(path, platform::File::Mode::Read, platform::PathLookup::Exact)) return false;
    const int64_t size = file.Size();
    // Checked before the buffer is allocated, so a huge file costs no memory.
    if (size < 0 || size > kMaxFileSize) return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    size_t done = 0;
    while (done < bytes.size()) {
        const int64_t got = file.Read(bytes.data() + done, bytes.size() - done);
        // A read of 0 bytes before the expected end counts as a failure too; otherwise the loop
        // would never finish.
        if (got <= 0) return false;
        done += static_cast<size_t>(got);
    }
    return LoadBytes(bytes, characterName);
}

// Unscrambles the caller's buffer in place, so the same bytes cannot be passed in a second time.
bool UserProfile::LoadBytes(std::vector<uint8_t>& bytes, const char16_t* characterName) {
    if (bytes.size() > static_cast<size_t>(kMaxFileSize)) return false;
    Unscramble(bytes.data(), bytes.size());
    try {
        Message message(0);
        if (!message.Decode(bytes.data(), static_cast<uint32_t>(bytes.size()))) return false;
        if (!ReadMessage(message)) return false;
    } catch (Error* error) {
        // An Error is thrown as a pointer, and whoever catches it has to delete it.
        delete error;
        return false;
    } catch (const std::bad_alloc&) {
        // Whatever made it that large, it is a damaged profile, not a reason to end.
        return false;
    }
    // The stored name must equal the requested one exactly, so another character's file copied to
    // this path is refused.
    return std::u16string_view(name) == std::u16string_view(characterName ? characterName : u"");
}

void UserProfile::Save() {
    if (!hasFile_) return;
    Message message(kMessageCode);
    WriteMessage(message);
    std::vector<uint8_t> bytes(message.GetEncodedSize());
    // A failed encoding returns before anything is written, and the old file stays.
    if (!message.Encode(bytes.data(), static_cast<uint32_t>(bytes.size()))) return;
    // Comes after the encoding, just as LoadBytes unscrambles before it decodes.
    Scramble(bytes.data(), bytes.size());
    platform::CreateDirectory(kFolder);  // usually there already
    // A new file renamed over the old one: a save cut short leaves the old profile whole.
    platform::WriteFileAtomic(path, bytes.data(), bytes.size());
}

std::u16string UserProfile::KeptAsidePath() const { return std::u16string(path) + u".bad"; }

void UserProfile::KeepFileAside() {
    // When the file cannot be moved, the profile stays in memory rather than overwrite it.
    if (!platform::RenameFile(path, KeptAsidePath())) hasFile_ = false;
}

void UserProfile::OnTimer(uint32_t id, uint32_t, uint32_t) {
    if (id != kAutosaveTimer) return;
    Save();
    // Timers fire once, so each save has to set the next one; without this line there would be a
    // single autosave.
    ArmAutosave();
}

// Both keys go through keyTranslation, so keypad code 103 matches a binding to 55. The modifiers
// must be equal, not merely contained: an extra one held down prevents the match. A repeated key
// press counts only for actions that allow it.
bool UserProfile::IsKeyOfAction(int32_t autoChatSelector, int32_t action, const Event* event) const {
    if (!event || action < 0 || action >= kActionCount) return false;
    const Binding& binding = bindings[action];
    const uint8_t key = autoChatSelector ? binding.autoChatKey : binding.key;
    const uint8_t mod = autoChatSelector ? binding.autoChatMod : binding.mod;
    if (keyTranslation[key] != keyTranslation[event->key]) return false;
    if (mod != event->modifiers) return false;
    return event->repeat == 0 || IsActionRepeatable(action);
}

// Where two actions share a key and modifiers, the one with the lower number wins. Returns -1 for
// anything but a key press.
int32_t UserProfile::FindKeyAction(int32_t autoChatSelector, const Event* event) const {
    if (!event || event->kind != EventKind::KeyDown) return -1;
    for (int32_t action = 0; action < kActionCount; ++action) {
        if (IsKeyOfAction(autoChatSelector, action, event)) return action;
    }
    return -1;
}

// Only row 0 exists. On false, type and slot are left untouched, so the caller must not use them.
bool UserProfile::GetShortcut(int32_t row, int32_t column, int32_t* type, uint8_t* slot) const {
    if (row != 0 || column < 0 || column >= kShortcutColumns) return false;
    const Shortcut& shortcut = shortcuts[column];
    if (!shortcut.isValid) return false;
    *type = shortcut.type;
    *slot = shortcut.slot;
    return true;
}

// The type is not checked here, yet ReadMessage refuses a whole file over a valid cell whose type
// is neither 0 nor 1. Callers must pass one of these two.
void UserProfile::SetShortcut(int32_t row, int32_t column, int32_t type, uint8_t slot) {
    if (row != 0 || column < 0 || column >= kShortcutColumns) return;
    shortcuts[column] = {1, type, slot};
}

void UserProfile::ClearShortcut(int32_t row, int32_t column) {
    if (row != 0 || column < 0 || column >= kShortcutColumns) return;
    // Type and slot keep their old values; GetShortcut and ReadMessage both look at isValid first.
    shortcuts[column].isValid = 0;
}

// Index 0 is the name used last. The pointer is good only until the history changes.
const char16_t* UserProfile::GetWhisperHistoryName(int32_t i) const {
    if (i < 0 || static_cast<size_t>(i) >= whisperHistory.size()) return nullptr;
    return whisperHistory[static_cast<size_t>(i)].c_str();
}

void UserProfile::AddWhisperHistory(const char16_t* whisperName) {
    if (!whisperName) return;
    // Copied before the erase below, so whisperName may itself point into the history.
    const std::u16string entry(whisperName, BoundedLength(whisperName, kMaxTextUnits));
    // Removing an equal entry first means that a repeated name moves to the front instead of
    // appearing twice.
    std::erase(whisperHistory, entry);
    // Compared as unsigned: a size of 0 or less never limits the list.
    const uint32_t limit = static_cast<uint32_t>(maxWhisperHistorySize);
    if (limit <= whisperHistory.size()) {
        // Makes room for the new entry: with a limit of 15 and 15 names, 14 are kept and the new
        // one makes 15 again. With a limit of 0 the subtraction wraps to 0xFFFFFFFF, so nothing is
        // removed.
        const size_t keep = static_cast<uint32_t>(limit - 1);
        while (whisperHistory.size() > keep) whisperHistory.pop_back();
    }
    whisperHistory.push_front(entry);
}

// With no timer heap alive there is no autosave, and the file is written only by other calls of
// Save, such as the destructor's.
void UserProfile::ArmAutosave() {
    if (TimerHeap* timers = TimerHeap::Current()) timers->SetTimer(this, kAutosaveTimer, kAutosaveDelay, 0, 0);
}

void UserProfile::StopAutosave() {
    // The id -1 matches any timer of this profile, so one added later would be cancelled here as
    // well.
    if (TimerHeap* timers = TimerHeap::Current()) timers->KillTimer(this, -1, false, 0, false, 0);
}
