/*
 * Holds the open archives in numbered slots and compares files on disk with a list of expected
 * sizes. SlotTable gives the file name and access mode meant for each slot number; Open fills a
 * slot, Get lends its archive without giving up ownership, and Close or CloseAll destroys it.
 * CheckSizes reads its list through a DATFile on slot 0, so that slot must be filled first or the
 * call throws.
 */
#include "app/DATFilePool.h"

#include <algorithm>

#include "app/DATFile.h"
#include "app/DATFileContainer.h"
#include "app/LanguageMan.h"
#include "platform/File.h"
#include "platform/Text.h"

DEFINE_CLASS_RECORD(DATFilePool, LObject)

namespace {

// The rows run from slot 0 to 240 without gaps or repeats, so a row's position equals its slot
// number; a new row has to keep that.
std::vector<DATFilePool::SlotFile> BuildSlotTable() {
    std::vector<DATFilePool::SlotFile> table = {
        {0, u"Basic.dat", false},  {1, u"Font.dat", true},    {2, u"Icon.dat", false},
        {3, u"Map.dat", true},     {4, u"Map1.dat", true},    {5, u"Locale.dat", true},
        {6, u"Sound.dat", true},   {7, u"Sound1.dat", true},  {8, u"Music.dat", true},
        {9, u"Video.dat", true},   {10, u"Effect0.dat", false}, {11, u"Effect1.dat", false},
        {12, u"Effect2.dat", false}, {13, u"Script.dat", false},
    };
    // numberBase is the slot whose file would be number 0: slot 14 with base 14 gives mb000, while
    // slot 136 with base 135 gives w001.
    auto range = [&table](int first, int last, const char16_t* format, int numberBase) {
        for (int slot = first; slot <= last; ++slot)
            table.push_back({slot, platform::Format(format, slot - numberBase), false});
    };
    range(14, 59, u"Human\\mb%03d.dat", 14);
    range(60, 105, u"Human\\wb%03d.dat", 60);
    range(106, 120, u"Human\\mh%03d.dat", 106);
    range(121, 135, u"Human\\wh%03d.dat", 121);
    range(136, 190, u"Human\\w%03d.dat", 135);
    range(191, 199, u"Human\\s%03d.dat", 190);
    range(200, 213, u"World%02d.dat", 200);
    range(214, 239, u"Monster%02d.dat", 214);
    table.push_back({240, u"Portrait.dat", false});
    return table;
}

}  // namespace

const std::vector<DATFilePool::SlotFile>& DATFilePool::SlotTable() {
    static const std::vector<SlotFile> table = BuildSlotTable();
    return table;
}

DATFilePool::DATFilePool() = default;

DATFilePool::~DATFilePool() { CloseAll(); }

bool DATFilePool::Open(int slot, std::u16string_view name, bool mapped) {
    // An occupied slot is refused, not replaced; it has to be closed first.
    if (slot < 0 || slot >= kSlots || slots_[slot].archive) return false;
    // The constructor throws on a bad file before the slot is touched, so a failed open leaves it
    // empty.
    auto archive = std::make_unique<DATFileContainer>(name, mapped);
    slots_[slot].archive = std::move(archive);
    // Find compares with this shortened name, so a name longer than kMaxNameLength is not found
    // again by its full text.
    slots_[slot].name = std::u16string(name.substr(0, kMaxNameLength));
    return true;
}

DATFileContainer* DATFilePool::Get(int slot) const {
    if (slot < 0 || slot >= kSlots) return nullptr;
    return slots_[slot].archive.get();
}

int DATFilePool::Find(std::u16string_view name) const {
    for (int slot = 0; slot < kSlots; ++slot) {
        if (slots_[slot].archive && platform::CompareNoCase(slots_[slot].name, name) == 0)
            return slot;
    }
    return -1;
}

// Destroys the archive along with its read slots, so DATFile handles on it must be closed before;
// their Close would otherwise reach into freed memory.
void DATFilePool::Close(int slot) {
    if (slot < 0 || slot >= kSlots) return;
    slots_[slot].archive.reset();
    slots_[slot].name.clear();
}

void DATFilePool::CloseAll() {
    for (Slot& slot : slots_) {
        slot.archive.reset();
        slot.name.clear();
    }
}

namespace {

// A listed name must stay inside the program folder: no absolute path, no drive, no "..".
bool IsInsideProgramFolder(std::u16string_view name) {
    if (name.empty() || name[0] == u'\\' || name[0] == u'/' || name.find(u':') != std::u16string_view::npos)
        return false;
    size_t start = 0;
    // Checks the name piece by piece: "a\..\b" is refused at its second piece, while "a..b" is one
    // ordinary piece and passes.
    while (start <= name.size()) {
        size_t end = name.find_first_of(u"\\/", start);
        if (end == std::u16string_view::npos) end = name.size();
        if (name.substr(start, end - start) == u"..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

// Returns an empty string when nothing is wrong, otherwise the names found followed by the footer,
// at most kMaxSizeMessage units in all.
std::u16string DATFilePool::CheckSizes(std::u16string_view footer) {
    DATFile list;
    list.OpenByIndex(0, kSizeListEntry);
    // Held until the list is read to its end, so other handles that take the lock cannot move a
    // shared stream between lines.
    list.Lock();
    uint8_t mark[2];
    list.Read(mark, 2);
    const std::u16string folder = platform::GetCurrentDirectory();

    // Names that would push the footer out of the message are left out.
    const size_t room = footer.size() + 1 < kMaxSizeMessage ? kMaxSizeMessage - footer.size() - 1 : 0;
    std::u16string message;
    auto note = [&message, room](std::u16string_view header, const std::u16string& name) {
        // Only the first problem writes its heading; later names of either kind follow under it.
        if (message.empty()) message = header;
        if (message.size() + name.size() + 1 <= room) {
            message += name;
            message += u'\n';
        }
    };

    std::u16string line;
    while (LanguageMan::ReadLine(list, line) && !line.empty()) {
        std::u16string name;
        unsigned listedSize = 0;
        if (platform::Scan(line, u"%s\t%u", &name, &listedSize) != 2) continue;
        if (name.size() > kMaxListedName) name.resize(kMaxListedName);
        // A name leading out of the folder is never opened, so the box cannot tell what exists
        // elsewhere; it counts as a file that cannot be opened.
        platform::File file;
        if (!IsInsideProgramFolder(name) ||
            !file.Open(folder + u"\\" + name, platform::File::Mode::Read, platform::PathLookup::GameData)) {
            note(u"Fail to Open DAT Files : \n\n", name);
            continue;
        }
        const int64_t size = file.Size();
        if (size < 0 || static_cast<uint32_t>(size) != listedSize) note(u"DAT File Error : \n\n", name);
    }
    list.Unlock();
    list.Close();

    if (message.empty()) return message;
    // The heading was added without a check against room, so it may have to be cut here.
    message.resize(std::min(message.size(), room));
    message += u'\n';
    message += footer;
    // Takes effect when the footer alone fills the limit: room is then 0, and the newline and
    // footer are cut to fit.
    if (message.size() > kMaxSizeMessage) message.resize(kMaxSizeMessage);
    return message;
}
