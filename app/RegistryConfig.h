// The machine-level settings: the skin file, the font face, the server chosen last, the ISP
// code and the login servers. Config holds them; RegistryConfig keeps them in the registry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/LObject.h"
#include "app/Singleton.h"

struct ServerEntry {
    uint8_t address[4];  // a, b, c, d of the dotted form
    uint16_t port;
    bool operator==(const ServerEntry&) const = default;
};

class Config : public Singleton<Config>, public LObject {
public:
    DECLARE_CLASS_RECORD()

    static constexpr const char16_t* kDefaultSkin = u"Skins\\Default.skn";
    static constexpr size_t kMaxSkinPath = 259;
    static constexpr int kServerListSlot = 5;
    static constexpr size_t kMaxServerLine = 255;
    static constexpr size_t kMaxHostName = 255;

    Config();
    ~Config() override;

    // Defaults, the server list, the stored settings, then a server from the command line.
    void Load();
    virtual bool Save() = 0;
    // Reads the stored settings; false when the user's settings cannot be opened.
    virtual bool LoadStore() = 0;

    void LoadServerList();
    // Parses the server list text (single-byte lines "a.b.c.d port").
    static std::vector<ServerEntry> ParseServerList(const uint8_t* text, size_t size);
    // From the process's command line.
    void ParseCommandLineServer();
    // True when the command line names a server; the list then holds only that server.
    bool ParseCommandLineServer(std::u16string_view commandLine);

    // Switches found anywhere in the process's command line.
    static bool HasSwitch(std::u16string_view name);

    const std::u16string& GetSkinPath() const { return skinPath_; }
    void SetSkinPath(std::u16string_view path);
    int32_t GetFontIndex() const { return fontIndex_; }
    void SetFontIndex(int32_t index) { fontIndex_ = index; }
    uint8_t GetServerId() const { return serverId_; }
    void SetServerId(uint8_t id) { serverId_ = id; }
    uint8_t GetIspCode() const { return ispCode_; }
    // The cipher key in force before a server sends one: 1 to 12 ASCII bytes.
    const std::string& GetPacketKey() const { return packetKey_; }
    // An empty, longer than 12 bytes or non-ASCII key gives the default.
    void SetPacketKey(std::u16string_view key);
    static constexpr const char* kDefaultPacketKey = "Trabu7Lx.";
    const std::vector<ServerEntry>& GetServers() const { return servers_; }

    // The club service: the only host its check may go to, the registration page (by default
    // "https://" + host + kClubRegisterPath), the mail domain of the account summary, and a CA
    // file that, when set, is the one trust anchor of the check (tests set it).
    static constexpr const char16_t* kDefaultClubHost = u"club.zemko.com";
    static constexpr const char16_t* kDefaultClubMailDomain = u"zemko.com";
    static constexpr const char16_t* kClubRegisterPath = u"/zkidregister.form";
    static constexpr size_t kMaxClubSetting = 255;
    const std::u16string& GetClubHost() const { return clubHost_; }
    std::u16string GetClubRegisterPage() const;
    const std::u16string& GetClubMailDomain() const { return clubMailDomain_; }
    const std::u16string& GetClubCaFile() const { return clubCaFile_; }
    // The page the banner at exit opens: the user setting "AdBannerPage", at most 511
    // characters (a longer one is none); empty by default, which shows no banner.
    static constexpr size_t kMaxAdBannerPage = 511;
    const std::u16string& GetAdBannerPage() const { return adBannerPage_; }

    // A value of the user's store (beside "Skin") that a service above reads once for itself,
    // such as the script host's limits; none when it is absent or the store cannot be read.
    virtual std::optional<uint32_t> ReadUserNumber(std::u16string_view name) const;
    virtual std::optional<std::u16string> ReadUserText(std::u16string_view name) const;

protected:
    void SetDefaults();

    std::u16string skinPath_;
    int32_t fontIndex_ = 0;
    uint8_t serverId_ = 0;
    uint8_t ispCode_ = 0;
    std::string packetKey_ = kDefaultPacketKey;
    std::vector<ServerEntry> servers_;
    std::u16string clubHost_ = kDefaultClubHost;
    std::u16string clubRegisterPage_;  // empty: the default page of the host
    std::u16string clubMailDomain_ = kDefaultClubMailDomain;
    std::u16string clubCaFile_;
    std::u16string adBannerPage_;
};

class RegistryConfig : public Config {
public:
    DECLARE_CLASS_RECORD()

    // The company and product of the running application ("Software\Company\Product").
    RegistryConfig();
    RegistryConfig(std::u16string company, std::u16string product);

    bool Save() override;
    bool LoadStore() override;
    std::optional<uint32_t> ReadUserNumber(std::u16string_view name) const override;
    std::optional<std::u16string> ReadUserText(std::u16string_view name) const override;

private:
    std::u16string KeyPath() const;

    std::u16string company_;
    std::u16string product_;
};
