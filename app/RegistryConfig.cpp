/*
 * Fills the settings from built-in defaults, a server list packed in a data file, the registry and
 * the command line, each later source overriding what it holds. Load runs these in order, since
 * LoadStore only replaces values that pass its checks and otherwise leaves the defaults standing.
 * The command line comes last because a server named there replaces the whole list. Save writes
 * back just the skin, font and server id, under the same key path that LoadStore reads.
 */
#include "app/RegistryConfig.h"

#include <algorithm>

#include "app/Application.h"
#include "app/DATFile.h"
#include "platform/CommandLine.h"
#include "platform/HostName.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "platform/UniAPI.h"

DEFINE_CLASS_RECORD(Config, LObject)
DEFINE_CLASS_RECORD(RegistryConfig, Config)

namespace {

// Exclusive bound for the stored font index: LoadStore takes 0 to 3.
constexpr uint32_t kFontCount = 4;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Four decimal numbers separated by dots, each cut to a byte. Nothing past the text is read.
bool ParseDottedAddress(std::u16string_view text, uint8_t (&address)[4]) {
    // The index is checked against the size before each access, as a view need not end in a
    // terminator. Parsing stops after the fourth number, so a port may follow it.
    size_t at = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (at >= text.size() || text[at] != u'.') return false;
            ++at;
        }
        if (at >= text.size() || !IsDigit(text[at])) return false;
        uint32_t value = 0;
        while (at < text.size() && IsDigit(text[at])) value = value * 10 + (text[at++] - u'0');
        // Larger numbers wrap instead of failing: 300 is stored as 44.
        address[part] = static_cast<uint8_t>(value);
    }
    return true;
}

}  // namespace

Config::Config() { SetDefaults(); }

Config::~Config() = default;

// Leaves servers_ and ispCode_ alone: LoadServerList clears the list itself, and a successful
// LoadStore sets the code.
void Config::SetDefaults() {
    skinPath_ = kDefaultSkin;
    fontIndex_ = 0;
    serverId_ = 0;
    packetKey_ = kDefaultPacketKey;
    clubHost_ = kDefaultClubHost;
    clubRegisterPage_.clear();
    clubMailDomain_ = kDefaultClubMailDomain;
    clubCaFile_.clear();
    adBannerPage_.clear();
}

// Built on each call when no page is set, so it follows whatever host LoadStore put in clubHost_.
std::u16string Config::GetClubRegisterPage() const {
    if (!clubRegisterPage_.empty()) return clubRegisterPage_;
    return u"https://" + clubHost_ + kClubRegisterPath;
}

// A configuration without a user store has no such values; RegistryConfig overrides both readers.
std::optional<uint32_t> Config::ReadUserNumber(std::u16string_view) const { return std::nullopt; }

std::optional<std::u16string> Config::ReadUserText(std::u16string_view) const { return std::nullopt; }

void Config::SetPacketKey(std::u16string_view key) {
    constexpr size_t kMaxPacketKey = 12;
    // Zero is refused along with non-ASCII, so the narrowing copy below loses nothing and the key
    // holds no embedded terminator.
    const bool ascii = std::all_of(key.begin(), key.end(), [](char16_t c) { return c > 0 && c < 0x80; });
    if (key.empty() || key.size() > kMaxPacketKey || !ascii) {
        packetKey_ = kDefaultPacketKey;
        return;
    }
    packetKey_.assign(key.begin(), key.end());
}

// Cuts at the same length that LoadStore accepts, so a path saved from here is not refused at the
// next start.
void Config::SetSkinPath(std::u16string_view path) {
    skinPath_ = std::u16string(path.substr(0, kMaxSkinPath));
}

void Config::Load() {
    SetDefaults();
    LoadServerList();
    if (!LoadStore()) {
        // A store that failed may have changed some fields first, so both earlier steps are
        // repeated from a clean state.
        SetDefaults();
        LoadServerList();
    }
    ParseCommandLineServer();
}

void Config::LoadServerList() {
    // Cleared before anything can fail: a missing entry or a failed read gives an empty list, not
    // the previous one.
    servers_.clear();
    DATFile file;
    file.OpenByIndex(kServerListSlot, 0);
    // A missing entry leaves the handle closed: nothing to read.
    const int32_t size = file.GetSize();
    if (size <= 0) return;
    std::vector<uint8_t> text(static_cast<size_t>(size));
    file.Lock();
    const bool read = file.Read(text.data(), size);
    file.Unlock();
    file.Close();
    if (read) servers_ = ParseServerList(text.data(), text.size());
}

// Collects bytes into a line and parses it when a CR or LF arrives. A zero byte ends the text
// early, even before size is reached.
std::vector<ServerEntry> Config::ParseServerList(const uint8_t* text, size_t size) {
    std::vector<ServerEntry> list;
    if (size == 0 || text[0] == 0) return list;
    std::u16string line;
    for (size_t i = 0; i < size && text[i] != 0; ++i) {
        const uint8_t c = text[i];
        if (c != '\n' && c != '\r') {
            // Bytes past the limit are dropped, but the line is still parsed from its first 255.
            if (line.size() < kMaxServerLine) line.push_back(c);
            continue;
        }
        // Skips blank lines and also the LF of a CR LF pair, which finds the line already emptied
        // by the CR.
        if (line.empty()) continue;
        int a, b, d3, d4, port;
        // All five numbers must be found; a line with fewer, such as a heading, is passed over
        // without ending the list.
        if (platform::Scan(line, u"%d.%d.%d.%d %d", &a, &b, &d3, &d4, &port) == 5) {
            list.push_back({{static_cast<uint8_t>(a), static_cast<uint8_t>(b), static_cast<uint8_t>(d3),
                             static_cast<uint8_t>(d4)},
                            static_cast<uint16_t>(port)});
        }
        line.clear();
    }
    return list;
}

// The result is not needed: when no server is named, the list from the data file stays in force.
void Config::ParseCommandLineServer() { ParseCommandLineServer(platform::GetCommandLine()); }

bool Config::ParseCommandLineServer(std::u16string_view commandLine) {
    size_t position;
    if (commandLine.find(u'"') != std::u16string_view::npos) {
        // The search starts at 1 to step over an opening quote at 0.
        const size_t close = commandLine.size() > 1 ? commandLine.find(u'"', 1) : std::u16string_view::npos;
        if (close == std::u16string_view::npos) return false;
        position = close + 1;
    } else {
        position = commandLine.find(u' ');
        if (position == std::u16string_view::npos) return false;
    }
    // The first test keeps the unsigned subtraction from wrapping. At least six characters must
    // follow the separator.
    if (position >= commandLine.size() || commandLine.size() - position - 1 < 6) return false;

    std::u16string_view args = commandLine.substr(position + 1);
    while (!args.empty() && args.front() == u' ') args.remove_prefix(1);
    if (args.empty()) return false;

    ServerEntry entry{};
    // A leading digit selects the dotted form, so a host name that starts with a digit is never
    // resolved.
    if (IsDigit(args.front())) {
        if (!ParseDottedAddress(args, entry.address)) return false;
    } else {
        // Without a space find gives npos, and min then turns that into the length limit.
        const std::u16string_view host = args.substr(0, std::min(args.find(u' '), kMaxHostName));
        if (!platform::ResolveHostIPv4(UniAPI::ToCodePage(host), entry.address)) return false;
    }
    // The broadcast address is refused as a server, whether it was typed or resolved.
    if (entry.address[0] == 255 && entry.address[1] == 255 && entry.address[2] == 255 &&
        entry.address[3] == 255)
        return false;

    const size_t space = args.find(u' ');
    if (space == std::u16string_view::npos) return false;
    int port = 0;
    if (platform::Scan(args.substr(space + 1), u"%d", &port) != 1) return false;
    // Zero is tested after the cut to 16 bits, so 65536, which becomes 0, is refused too.
    entry.port = static_cast<uint16_t>(port);
    if (entry.port == 0) return false;

    servers_.clear();
    servers_.push_back(entry);
    return true;
}

// A plain, case-sensitive substring search: the name also matches inside the program path or a
// longer switch.
bool Config::HasSwitch(std::u16string_view name) {
    return platform::GetCommandLine().find(name) != std::u16string::npos;
}

// Falls back to fixed names when no Application exists yet, so the object can be made without one.
RegistryConfig::RegistryConfig()
    : RegistryConfig(Application::Instance() ? Application::Instance()->CompanyName() : u"Zemko",
                     Application::Instance() ? Application::Instance()->ProductName() : u"Morvai") {}

// Only stores the names; the base has set the defaults, and the registry is not touched until Load
// or a reader runs.
RegistryConfig::RegistryConfig(std::u16string company, std::u16string product)
    : company_(std::move(company)), product_(std::move(product)) {}

// The same path serves the user's and the machine's root.
std::u16string RegistryConfig::KeyPath() const {
    return platform::Format(u"Software\\%s\\%s", company_, product_);
}

bool RegistryConfig::LoadStore() {
    using platform::RegistryKey;
    {
        const auto user = RegistryKey::Open(platform::RegistryRoot::CurrentUser, KeyPath(),
                                            RegistryKey::Access::ReadWrite, true);
        // Nothing has been changed at this point; this is the only failure LoadStore reports.
        if (!user) return false;
        // The value is read into 260 units with the terminator: longer ones are not taken.
        if (const auto skin = user->GetString(u"Skin"); skin && skin->size() <= kMaxSkinPath)
            skinPath_ = *skin;
        // A value out of range is ignored and the default stays, here as for the server id below.
        if (const auto font = user->GetNumber(u"Font"); font && *font < kFontCount)
            fontIndex_ = static_cast<int32_t>(*font);
        if (const auto id = user->GetNumber(u"ServerID"); id && *id <= 255)
            serverId_ = static_cast<uint8_t>(*id);
        // Unlike the other values, a bad key is not skipped: SetPacketKey puts the default in its
        // place.
        if (const auto key = user->GetString(u"PacketKey")) SetPacketKey(*key);
        // Empty or overlong club values keep their defaults.
        const auto club = [&](const char16_t* name, std::u16string* out) {
            if (const auto value = user->GetString(name); value && !value->empty() && value->size() <= kMaxClubSetting)
                *out = *value;
        };
        club(u"ClubHost", &clubHost_);
        club(u"ClubRegisterPage", &clubRegisterPage_);
        club(u"ClubMailDomain", &clubMailDomain_);
        club(u"ClubCAFile", &clubCaFile_);
        // An empty page is accepted here, since empty is a valid setting that shows no banner.
        if (const auto page = user->GetString(u"AdBannerPage"); page && page->size() <= kMaxAdBannerPage)
            adBannerPage_ = *page;
    }
    // The machine's key is only read; a user who may not open it keeps the settings above.
    const auto machine = RegistryKey::Open(platform::RegistryRoot::LocalMachine, KeyPath(),
                                           RegistryKey::Access::Read, false);
    const auto isp = machine ? machine->GetNumber(u"ISP_Code") : std::nullopt;
    // A missing key, a missing value or one above 255 all give 0.
    ispCode_ = isp && *isp <= 255 ? static_cast<uint8_t>(*isp) : 0;
    return true;
}

// Opens the key afresh on each call, so it sees the store as it is now, not as Load found it.
std::optional<uint32_t> RegistryConfig::ReadUserNumber(std::u16string_view name) const {
    using platform::RegistryKey;
    const auto user = RegistryKey::Open(platform::RegistryRoot::CurrentUser, KeyPath(), RegistryKey::Access::Read, false);
    return user ? user->GetNumber(name) : std::nullopt;
}

std::optional<std::u16string> RegistryConfig::ReadUserText(std::u16string_view name) const {
    using platform::RegistryKey;
    const auto user = RegistryKey::Open(platform::RegistryRoot::CurrentUser, KeyPath(), RegistryKey::Access::Read, false);
    return user ? user->GetString(name) : std::nullopt;
}

bool RegistryConfig::Save() {
    using platform::RegistryKey;
    const auto user = RegistryKey::Open(platform::RegistryRoot::CurrentUser, KeyPath(),
                                        RegistryKey::Access::ReadWrite, true);
    if (!user) return false;
    // All three writes are tried before the results are combined, so one failure does not keep the
    // others from being stored.
    const bool skin = user->SetString(u"Skin", skinPath_);
    // A negative index becomes a huge number, -1 being 4294967295, which LoadStore then ignores.
    const bool font = user->SetNumber(u"Font", static_cast<uint32_t>(fontIndex_));
    const bool id = user->SetNumber(u"ServerID", serverId_);
    return skin && font && id;
}
