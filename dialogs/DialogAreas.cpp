/*
 * Hands each area's member object to its link on install and takes the links out in exactly the
 * reverse order. The destructor's body does the removal before the members are destroyed, so the
 * area objects are still alive while their links are taken out.
 */
#include "dialogs/DialogAreas.h"

DialogAreas::DialogAreas() = default;

DialogAreas::~DialogAreas() { UninstallLinks(); }

void DialogAreas::InstallLinks() {
    GameLink::Install(&game_);
    ChatLink::Install(&chat_);
    ScreenLink::Install(&screen_);
    CommunityLink::Install(&community_);
    WebLink::Install(&web_);
    ItemsLink::Install(&items_);
    TradeLink::Install(&trade_);
    InfoLink::Install(&info_);
    SkillsLink::Install(&skills_);
    SkinLink::Install(&skin_);
}

void DialogAreas::UninstallLinks() {
    SkinLink::Uninstall(&skin_);
    SkillsLink::Uninstall(&skills_);
    InfoLink::Uninstall(&info_);
    TradeLink::Uninstall(&trade_);
    ItemsLink::Uninstall(&items_);
    WebLink::Uninstall(&web_);
    CommunityLink::Uninstall(&community_);
    ScreenLink::Uninstall(&screen_);
    ChatLink::Uninstall(&chat_);
    GameLink::Uninstall(&game_);
}
