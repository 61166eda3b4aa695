// The in-game dialogs sit above the world. The world reaches them through one link per dialog
// area, so that each area's dialogs fill and install their own (dialogs/<area>/, installed by
// client/VexalApp::InstallDialogLinks); until then every call does nothing and every question
// answers "none". This header is the index of which link holds which call:
//
//   ChatLink       DestroyMessageScroll, HasChatOwnLog, StartChatInput, AddChatLine
//   ScreenLink     ShowMapName (the banner), RefreshStatus, SetStateAnimation, ToggleUserPos
//                  (the position panel), ShowObjectInfo
//   CommunityLink  IsGroupShown
//   ItemsLink      DeleteItemEstimate, OpenItemArgDialog, OpenActionArgDialog, OpenMoneyInput,
//                  GetDraggedKind, GetDraggedItemSlot, GetDraggedItemSource, DropDraggedToGround,
//                  OpenBackPackDialog, CloseBackPackDialog (the inventory entry's own), and
//                  FindBackPackDialog, OpenBackPack, SetBackPackItem, RemoveBackPackItem;
//                  graphics/, where the inventory entry calls it
//   SkillsLink     ShowChatButton
//   TradeLink      SetTradeMode, HasManufactureDialog, OpenManufactureDialog,
//                  CloseManufactureDialog
//   InfoLink       IsProtectorVisible, GetProtectorID
//   WebLink        OpenHelp, OpenBoard, OpenWorldMap
//
// Beside them, the skins ask the dialogs through ui/dialogs/SkinLink.h (equipment slots, the
// community lists) and the front end through frontend/GameLink.h (making and deleting them).
#pragma once

#include "graphics/ItemsLink.h"
#include "world/ChatLink.h"
#include "world/CommunityLink.h"
#include "world/InfoLink.h"
#include "world/ScreenLink.h"
#include "world/SkillsLink.h"
#include "world/TradeLink.h"
#include "world/WebLink.h"
