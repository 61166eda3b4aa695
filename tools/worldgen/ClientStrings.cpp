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
    {7, u"The map files differ from the server's.\nPlease run the patcher, then start the game again."},
    {8, u"An update for the game is available.\nDo you want to update the game now?"},
    {9, u"A new version of the game is available.\nThe patcher will now bring it up to date."},
    {13, u"The server did not answer in time.\nPlease try again."},
    // An item's name with its count.
    {14, u"^1 (^2)"},
    {16, u"The connection to the server was lost.\nDo you want to connect again?"},
    // The exchange's count prompt.
    {31, u"How many do you offer?"},
    {72, u"User ID"},
    {73, u"E-mail"},
    {75, u"Real name"},
    {76, u"Create the account with these details?"},
    {77, u"The two passwords are not the same.\nPlease type the password again."},
    {78, u"You have not chosen your character's looks yet.\nCreate the account anyway?"},
    // The chat window: after a chosen whisper partner's name, the whisper picker's label.
    {79, u" will get your whispers."},
    {80, u"To:"},
    {81, u"Do you want to leave the game?"},
    {82, u"Creating the account. Please wait."},
    {83, u"Without a club account, sign up at the club service first.\nOpening the sign-up page ends the game."},
    {84, u"This club id is not known.\nA club id holds letters and digits only."},
    {85, u"The club password is wrong."},
    {86, u"Club account"},
    {87, u"None"},
    {88, u"The user ID is too long."},
    {89, u"Group"},
    {92, u"Some game files are missing or damaged.\nPlease run the patcher or install the game again."},
    // The exchange's tooltips over the partner's and the player's items.
    {244, u"Offered to you: ^1"},
    {245, u"Your offer: ^1"},
    // Labels of an action's detail text: the plain layout, then the detailed one.
    {263, u"Category"},
    {264, u"Level"},
    {265, u"Power"},
    {266, u"Cost"},
    {267, u"Cast time"},
    {268, u"Range"},
    {269, u"Target"},
    {270, u"Duration"},
    {271, u"Cooldown"},
    {272, u"Requires"},
    {273, u"School"},
    {274, u"Grade"},
    {275, u"Strength"},
    {276, u"Mana"},
    {277, u"Effect"},
    {278, u"Casting"},
    {279, u"Bonus"},
    // The web pages: a page that cannot be opened; one that takes too long (stop or wait).
    {352, u"The page could not be opened."},
    {353, u"The page takes too long to open.\nStop waiting for it?"},
    // The count prompt's question.
    {454, u"How many?"},
    // The job names, by job number, as the status sheet shows them.
    {455, u"Novice"},
    {456, u"Warrior"},
    {457, u"Knight"},
    {458, u"Wizard"},
    {459, u"Hunter"},
    {460, u"Brawler"},
    {461, u"Cleric"},
    {462, u"Sage"},
    // The money input's prompt (the jobs end before it).
    {463, u"How much money?"},
    // Action categories.
    {464, u"General"},
    {465, u"Combat"},
    {466, u"Magic"},
    {467, u"Healing"},
    {468, u"Movement"},
    {469, u"Crafting"},
    // A lasting spell's sheet: the time units, the two lines' labels and the last seconds.
    {471, u"h"},
    {472, u"m"},
    {473, u"s"},
    {474, u"Left"},
    {475, u"Lasts"},
    {476, u"or less"},
    // The chat channels' labels.
    // The community lists' titles: friends, users, then the guild list of kind 0 (kinds 1 to 3
    // are the channels that follow).
    {479, u"Friends"},
    {480, u"Users online"},
    {481, u"Guild"},
    {482, u"Ch1"},
    {483, u"Ch2"},
    {484, u"Ch3"},
    {485, u"^1 asks to be your friend. Accept?"},
    {477, u"Hold Alt to use this on a character."},
    {478, u"Emoticons need level ^1."},
    {488, u"You cannot use items or actions now."},
    {490, u"You cannot show emotions now."},
    {491, u"You cannot open a shop trade this close to a marked place."},
    {492, u"Buy ^2 of ^1 for ^3 gold?"},
    {493, u"You cannot do that in a monster's form."},
    {486, u"No description is available."},
    {487, u"No help text is available for this item."},
    // The labels of the bound keys.
    {1000, u"Chat line"},
    {1001, u"Group"},
    {1002, u"Attack"},
    {1003, u"Object information"},
    {1004, u"Position"},
    {1005, u"Options"},
    {1006, u"World map"},
    {1007, u"Mini map"},
    {1008, u"Personal shop"},
    {1009, u"Status"},
    {1010, u"Equipment and inventory"},
    {1011, u"Spells and skills"},
    {1012, u"Community"},
    {1013, u"Shortcut 1"},
    {1014, u"Shortcut 2"},
    {1015, u"Shortcut 3"},
    {1016, u"Shortcut 4"},
    {1017, u"Shortcut 5"},
    {1018, u"Shortcut 6"},
    {1019, u"Shortcut 7"},
    {1020, u"Shortcut 8"},
    {1021, u"Shortcut 9"},
    {1022, u"Shortcut 0"},
    {1023, u"Chat"},
    {1024, u"Whisper"},
    {1025, u"Shout"},
    {1026, u"Shout to the group"},
    {1027, u"Shout to the guild"},
    {1028, u"Emotion 1"},
    {1029, u"Emotion 2"},
    {1030, u"Emotion 3"},
    {1031, u"Emotion 4"},
    {1032, u"Emotion 5"},
    {1033, u"Emotion 6"},
    {1034, u"Emotion 7"},
    {1035, u"Emotion 8"},
    {1036, u"Emotion 9"},
    {1037, u"Emotion 0"},
    {1038, u"Emoticon 1"},
    {1039, u"Emoticon 2"},
    {1040, u"Emoticon 3"},
    {1041, u"Emoticon 4"},
    {1042, u"Emoticon 5"},
    {1043, u"Emoticon 6"},
    {1044, u"Emoticon 7"},
    {1045, u"Emoticon 8"},
    {1046, u"Emoticon 9"},
    {1047, u"Emoticon 10"},
    {1048, u"Emoticon 11"},
    {1049, u"F1"},
    {1050, u"F2"},
    {1051, u"F3"},
    {1052, u"F4"},
    {1053, u"F5"},
    {1054, u"F6"},
    {1055, u"F7"},
    {1056, u"F8"},
    {1057, u"F9"},
    {1058, u"F10"},
    {1059, u"F11"},
    {1060, u"F12"},
    {1061, u"Close all dialogs"},
    {1062, u"Close all dialogs or leave"},
};

constexpr Text kKoreanTexts[] = {
    {0, u"모르바이"},
    {9, u"새 버전이 있습니다.\n패처가 게임을 업데이트합니다."},
    {13, u"서버의 응답이 없습니다.\n잠시 후 다시 시도하십시오."},
    {83, u"클럽 계정이 없으면 먼저 클럽 서비스에 가입하십시오.\n가입 페이지를 열면 게임이 종료됩니다."},
    {84, u"알 수 없는 클럽 아이디입니다.\n클럽 아이디는 영문자와 숫자만 쓸 수 있습니다."},
    {85, u"클럽 비밀번호가 틀렸습니다."},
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
    {7, u"地圖檔案與伺服器的不同。\n請執行修補程式，然後重新啟動遊戲。"},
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
