#include "tools/worldgen/ClientStrings.h"

namespace worldgen {

namespace {

enum Language { kKorean = 0, kEnglish = 1, kJapanese = 2, kChinese = 3 };

struct Text {
    int number;
    const char16_t* text;
};

// Add a line here for every string number a new part of the client shows.
constexpr Text kEnglishTexts[] = {
    {0, u"Morvai"},
    {6, u"Cannot connect to the server.\nPlease check your network and try again later."},
    {8, u"An update for the game is available.\nDo you want to update the game now?"},
    {9, u"A new version of the game is available.\nThe patcher will now bring it up to date."},
    {13, u"The server did not answer in time.\nPlease try again."},
    {16, u"The connection to the server was lost.\nDo you want to connect again?"},
    {77, u"The new passwords do not match.\nPlease enter the same new password twice."},
    {92, u"Some game files are missing or damaged.\nPlease run the patcher or install the game again."},
    {486, u"No description is available."},
    {487, u"No help text is available for this item."},
};

constexpr Text kKoreanTexts[] = {
    {0, u"모르바이"},
    {9, u"새 버전이 있습니다.\n패처가 게임을 업데이트합니다."},
    {92, u"게임 파일이 없거나 손상되었습니다.\n패처를 실행하거나 게임을 다시 설치하십시오."},
};

constexpr Text kJapaneseTexts[] = {
    {0, u"モルヴァイ"},
    {9, u"新しいバージョンがあります。\nパッチャーがゲームを更新します。"},
    {92, u"ゲームファイルが見つからないか破損しています。\nパッチャーを実行するか、ゲームを再インストールしてください。"},
};

constexpr Text kChineseTexts[] = {
    {0, u"莫爾瓦伊"},
    {6, u"無法連線到伺服器。\n請檢查網路後再試一次。"},
    {8, u"遊戲有可用的更新。\n要現在更新遊戲嗎？"},
    {9, u"有新版本。\n修補程式將更新遊戲。"},
    {13, u"伺服器沒有及時回應。\n請再試一次。"},
    {16, u"與伺服器的連線已中斷。\n要重新連線嗎？"},
    {77, u"兩次輸入的新密碼不一致。\n請輸入相同的新密碼兩次。"},
    {92, u"遊戲檔案遺失或損毀。\n請執行修補程式或重新安裝遊戲。"},
};

template <size_t N>
void AddAll(StringTableWriter& table, int language, const Text (&texts)[N]) {
    for (const Text& text : texts) table.Set(language, text.number, text.text);
}

}  // namespace

void AddClientStrings(StringTableWriter& table) {
    AddAll(table, kKorean, kKoreanTexts);
    AddAll(table, kEnglish, kEnglishTexts);
    AddAll(table, kJapanese, kJapaneseTexts);
    AddAll(table, kChinese, kChineseTexts);
    // Strings not translated yet read in English rather than as empty texts.
    for (const Text& text : kEnglishTexts) {
        for (int language : {kKorean, kJapanese, kChinese})
            if (!table.Get(language, text.number)) table.Set(language, text.number, text.text);
    }
}

}  // namespace worldgen
