/*
 * Maps the names of the global functions to handlers and runs the one a script calls. Call looks
 * the name up in a static table, and the handler reads its arguments by position and leaves its
 * answer, if it has one, in result. Handlers that create something charge the running entry first
 * and only then allocate, and they pass the runner to the new script object. ShowInventory,
 * ShowMapName and Dispose ask ScriptDrawGuard before they act, so a draw handler cannot use them
 * to change panes. Handlers report a refusal by throwing, which passes straight through Call.
 */
#include "script/ScriptGlobals.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "app/MetaDataMan.h"
#include "frontend/ClubCheck.h"
#include "frontend/ClubUrl.h"
#include "dialogs/screen/MapNameDialog.h"
#include "dialogs/screen/RightIconsDialog.h"
#include "graphics/FontImageLib.h"
#include "graphics/Screen.h"
#include "platform/Clock.h"
#include "script/S_Control.h"
#include "script/DragListBase.h"
#include "script/S_Dialog.h"
#include "script/S_DragList.h"
#include "script/S_ItemList.h"
#include "script/S_List.h"
#include "script/ScriptContainerPane.h"
#include "script/ScriptDataObjects.h"
#include "script/ScriptDrawGuard.h"
#include "script/UndTextButtonControlPane.h"
#include "script/ScriptRunner.h"
#include "simkin/skException.h"
#include "simkin/skInterpreter.h"
#include "ui/controls/ButtonControlPane.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/controls/RadioGroupControlPane.h"
#include "ui/controls/ScrollableControlPane.h"
#include "ui/dialogs/SkinMan.h"
#include "ui/media/HairShapeControlPane.h"
#include "ui/text/TextEditControlPane.h"
#include "ui/text/TextEditPane.h"
#include "world/MapPane.h"

namespace {

using GlobalFunction = void (*)(ScriptRunner& runner, skRValueArray& args, skRValue& result);

// Keeps the first 255 units of a text; the metadata keys and the club login fields go through it.
skString CutText(const skRValue& value) { return value.str().substr(0, ScriptGlobals::kMaxText); }

// Each object made for the script is charged before it exists.
template <typename T, typename... Extra>
void CreateGlobalObject(ScriptRunner& runner, skRValue& result, Extra... extra) {
    // Counts one object and no text; whatever the object comes to hold is charged when it is
    // added.
    skInterpreter::charge(0, 1);
    result = skRValue(new T(&runner, extra...), false);
}

// The archive slot and entry of the script's own image buttons.
constexpr uint32_t kScriptArchiveSlot = 13;
constexpr uint32_t kScriptButtonEntry = 5;
constexpr uint32_t kScriptScrollBarEntry = 6;

// A control object over a pane made only once the object is paid for.
template <typename T, typename MakePane>
void CreateGlobalControl(ScriptRunner& runner, skRValue& result, MakePane makePane) {
    // If this throws, makePane has not run, so there is no pane left without an owner.
    skInterpreter::charge(0, 1);
    result = skRValue(new T(&runner, makePane()), false);
}

// The settings of a new text field: empty, no fill, white on black, no bars, no frame.
template <typename Edit>
Edit* NewScriptTextPane(const Rect& rect) {
    return new Edit(u"", 1, Color{255, 255, 255, 255}, Color{0, 0, 0, 255}, &rect, 0, 0, 0, 1);
}

void CreateTextButtonGlobal(ScriptRunner& runner, skRValueArray& args, skRValue& result) {
    const Rect rect = ScriptRectOf(args);
    const skString text = args[4].str();
    // The label's length is charged by itself, with an empty value beside it, before the charge
    // for the button object.
    Scriptable::ChargeKept(text.size(), skRValue());
    // The lambda may capture text and rect by reference because it is called before
    // CreateGlobalControl returns.
    CreateGlobalControl<S_TextButton>(runner, result,
                                      [&] { return new UndTextButtonControlPane(text.c_str(), &rect); });
}

void CreateImageButtonGlobal(ScriptRunner& runner, skRValueArray& args, skRValue& result) {
    // The coordinates change places: the script's first argument goes into Point's second field
    // and its second argument into the first.
    const Point origin{ScriptCoordinate(args[1]), ScriptCoordinate(args[0])};
    YPFObject image;
    // Three arguments pick a numbered image from the script's own button entry. The longer form
    // names an archive and an entry and gives the number last.
    if (args.size() == 3) {
        image.Set(kScriptArchiveSlot, kScriptButtonEntry, static_cast<uint16_t>(args[2].intValue()));
    } else {
        const skString archive = args[2].str();
        const skString entry = args[3].str();
        S_Control::FindImage(archive, entry, args[4].intValue(), &image);
    }
    CreateGlobalControl<S_Button>(runner, result, [&] { return new ButtonControlPane(&image, &origin); });
}

// Serves the controls whose pane needs nothing but a rectangle; T is the script object and Pane
// the control it wraps.
template <typename T, typename Pane>
void CreateRectControlGlobal(ScriptRunner& runner, skRValueArray& args, skRValue& result) {
    const Rect rect = ScriptRectOf(args);
    CreateGlobalControl<T>(runner, result, [&] { return new Pane(&rect); });
}

// "CreateList" (rectangle, row height, bar) and "CreateItemList" (rectangle, bar): the control
// with the script's scroll bar, hosting a list as wide as the control.
template <typename T, typename List>
void CreateListGlobal(ScriptRunner& runner, skRValueArray& args, skRValue& result) {
    const Rect rect = ScriptRectOf(args);
    // Only ListBase takes a row height. It comes as args[4] and moves the bar number to args[5];
    // for an item list the bar number itself is args[4].
    constexpr bool kRows = std::is_same_v<List, ListBase>;
    const int32_t rowHeight = kRows ? ScriptCoordinate(args[4]) : 0;
    const int32_t bar = args[kRows ? 5 : 4].intValue();
    YPFObject image;
    image.Set(kScriptArchiveSlot, kScriptScrollBarEntry, static_cast<uint16_t>(bar));
    // One charge covers the control and its list, and it comes before both allocations, so a
    // charge that throws leaks neither.
    skInterpreter::charge(0, 1);
    auto* control = new ScrollableControlPane(&image, &rect);
    List* list;
    if constexpr (kRows)
        list = new List(rect.Width(), rowHeight);
    else
        list = new List(rect.Width());
    // The script object receives both pointers together; until here they are held only by local
    // variables.
    result = skRValue(new T(&runner, control, list), false);
}

void CreateDragListGlobal(ScriptRunner& runner, skRValueArray& args, skRValue& result) {
    const Rect rect = ScriptRectOf(args);
    const int64_t slots = args[4].intValue();
    // Charged by hand, since the pane is made here and not inside CreateGlobalControl; the order
    // is the same, charge first and pane second.
    skInterpreter::charge(0, 1);
    auto* pane = new DragListBase(&rect, slots);
    result = skRValue(new S_DragList(&runner, pane), false);
}

// Slides the inventory in or out through the right icon strip's inventory button, as the
// player's own press does; a script of the front end has no strip and changes nothing.
void ShowInventoryGlobal(ScriptRunner&, skRValueArray& args, skRValue&) {
    const bool show = args[0].boolValue();
    // Comes before the lookups, so a draw handler gets the error even when the inventory is
    // already in the wanted state.
    ScriptDrawGuard::Refuse(u"ShowInventory");
    SkinMan* skins = SkinMan::Instance();
    // The same button slides the inventory both ways, so it must not be pressed when the inventory
    // already is as asked: a second "show" would hide it.
    if (!skins || skins->IsDialogVisible(ScriptGlobals::kInventoryKind) == show) return;
    DialogPane* strip = skins->GetDialog(ScriptGlobals::kRightIconsKind);
    // The dialog is found by its kind number, so its class is checked before it is sent a command
    // meant for the icon strip.
    if (!strip || !strip->IsKindOf(&RightIconsDialog::classRecord)) return;
    strip->OnCommand(ScriptGlobals::kInventoryButton, 0);
    strip->Update();
}

void ShowMapNameGlobal(ScriptRunner&, skRValueArray& args, skRValue&) {
    const int32_t seconds = args[0].intValue();
    ScriptDrawGuard::Refuse(u"ShowMapName");
    MapPane* map = MapPane::Instance();
    if (!map) return;
    // Starts as all zeros, so the name is an empty text if the map writes nothing.
    char16_t name[256] = {};
    map->GetMapName(name);
    new MapNameDialog(name, ScriptGlobals::MapNameMs(seconds));
}

void SendReplyGlobal(ScriptRunner& runner, skRValueArray& args, skRValue&) {
    // An object of another class gives null here, and the call then sends nothing and raises no
    // error.
    const auto* params = dynamic_cast<const S_Params*>(args[0].obj());
    if (params && !runner.SendReply(&params->GetParams()))
        throw skRuntimeException(skErrorKind::Refused, u"the reply does not fit one message");
}

void GetTextWidthGlobal(ScriptRunner&, skRValueArray& args, skRValue& result) {
    const skString text = args[0].str();
    FontImageLib* fonts = FontImageLib::Instance();
    // Without a font library the width is 0, so a script can still do its layout sums.
    result = skRValue(fonts ? fonts->GetTextWidth(text.c_str(), static_cast<int32_t>(text.size())) : int32_t(0));
}

void GetTextHeightGlobal(ScriptRunner&, skRValueArray&, skRValue& result) {
    FontImageLib* fonts = FontImageLib::Instance();
    result = skRValue(fonts ? fonts->GetLineHeight() : int32_t(0));
}

void CalcTextHeightGlobal(ScriptRunner&, skRValueArray& args, skRValue& result) {
    const skString markup = args[0].str().substr(0, ScriptGlobals::kMaxMeasured);
    const int32_t width = args[1].intValue();
    // A width of 0 or less, or a missing font library, answers 0 without any layout being done.
    const bool measurable = width > 0 && FontImageLib::Instance();
    result = skRValue(measurable ? TextEditPane::MeasureStyledTextHeight(markup.c_str(), width) : int32_t(0));
}

void AddGlobalGlobal(ScriptRunner& runner, skRValueArray& args, skRValue&) {
    const skString name = args[0].str();
    const skRValue& value = args[1];
    // The variable stays in the interpreter after this call, so its name and value are charged as
    // kept data before it is added.
    Scriptable::ChargeKept(name.size(), value);
    runner.GetInterpreter().addGlobalVariable(name, value);
}

void Int2StrGlobal(ScriptRunner&, skRValueArray& args, skRValue& result) {
    const int32_t value = args[0].intValue();
    // With one argument the width is 0, which adds no zeros.
    result = skRValue(ScriptGlobals::FormatInt(value, args.size() == 1 ? 0 : args[1].intValue()));
}

void SetRandomSeedGlobal(ScriptRunner&, skRValueArray& args, skRValue&) {
    // Without an argument the seed is the clock in whole seconds, so two calls within the same
    // second seed alike.
    platform::SeedRandom(args.size() == 0 ? static_cast<uint32_t>(platform::TimeSeconds())
                                          : static_cast<uint32_t>(args[0].intValue()));
}

void GetRandomGlobal(ScriptRunner&, skRValueArray& args, skRValue& result) {
    const int32_t low = args[0].intValue();
    const int32_t high = args[1].intValue();
    // A reversed range is no error: it answers low without drawing, and the modulus below is thus
    // at least 1.
    if (high < low) {
        result = skRValue(low);
        return;
    }
    // In 64 bits: the full 32-bit range has 2^32 values.
    const int64_t range = int64_t(high) - low + 1;
    // Both ends can come up. For 3 to 7 the range is 5, and a draw of 12 gives 3 + 12 % 5 = 5.
    result = skRValue(static_cast<int32_t>(low + platform::Random() % range));
}

void GetMetaDataGlobal(ScriptRunner&, skRValueArray& args, skRValue& result) {
    const skString key = CutText(args[0]);
    const skString subKey = CutText(args[1]);
    const int32_t index = args[2].intValue();
    MetaDataMan* metadata = MetaDataMan::Instance();
    char16_t text[MetaDataMan::kTextCapacity] = {};
    // The index is checked before it is narrowed to 16 bits, where 65536 would turn into 0. An
    // index outside, or no metadata, leaves the text empty.
    if (metadata && index >= 0 && index <= 0xFFFF) metadata->GetText(key, subKey, static_cast<uint16_t>(index), text);
    result = skRValue(skString(text));
}

void AuthorizeClubGlobal(ScriptRunner&, skRValueArray& args, skRValue& result) {
    // The id and the password are held in local copies that are not const, so that they can be
    // wiped at the end.
    skString id = CutText(args[0]);
    skString password = CutText(args[1]);
    const skString format = CutText(args[2]);
    std::string reply;
    // Once the service has answered, only the first character of the body counts: "1" gives true,
    // "0" or an empty body false. Other failures give false too, except BodyFailed.
    const ClubCheck::Outcome outcome = ClubCheck::Run(
        id, password, format, ClubCheck::Limits{ScriptGlobals::kClubConnectMs, ScriptGlobals::kClubTotalMs}, &reply);
    // A body that could not be read after the service's yes or no leaves the result unset.
    if (outcome == ClubCheck::Outcome::Answered)
        result = skRValue(!reply.empty() && reply[0] == '1');
    else if (outcome != ClubCheck::Outcome::BodyFailed)
        result = skRValue(false);
    // The wiping comes last because the answer above is read from reply.
    ClubUrl::Wipe(reply);
    ClubUrl::Wipe(id);
    ClubUrl::Wipe(password);
}

// The table is built on the first call and then kept. Its keys are views of string literals, which
// live as long as the program, so a new entry must use a literal too and not a temporary string.
// Names match exactly, case included.
const std::unordered_map<std::u16string_view, GlobalFunction>& GlobalTable() {
    static const std::unordered_map<std::u16string_view, GlobalFunction> table = {
        {u"CreateDataStruct", [](ScriptRunner& r, skRValueArray&, skRValue& out) { CreateGlobalObject<S_DataStruct>(r, out); }},
        {u"CreateArray", [](ScriptRunner& r, skRValueArray&, skRValue& out) { CreateGlobalObject<S_Array>(r, out); }},
        {u"CreateParams",
         [](ScriptRunner& r, skRValueArray&, skRValue& out) {
             // Null means there is nothing to copy, so a map made by a script starts empty.
             CreateGlobalObject<S_Params>(r, out, static_cast<const ScriptRunner::Params*>(nullptr));
         }},
        {u"CreateDialog", [](ScriptRunner& r, skRValueArray&, skRValue& out) { CreateGlobalObject<S_Dialog>(r, out); }},
        {u"CreateTextButton", CreateTextButtonGlobal},
        {u"CreateImageButton", CreateImageButtonGlobal},
        {u"CreateImage",
         [](ScriptRunner& r, skRValueArray& args, skRValue& out) {
             const Rect rect = ScriptRectOf(args);
             // The pane starts without an image, as does the tiled one below.
             CreateGlobalControl<S_Image>(r, out, [&] { return new ImageControlPane(nullptr, &rect, 1); });
         }},
        {u"CreateTiledImage",
         [](ScriptRunner& r, skRValueArray& args, skRValue& out) {
             const Rect rect = ScriptRectOf(args);
             CreateGlobalControl<S_TiledImage>(r, out, [&] { return new TiledImageControlPane(nullptr, &rect); });
         }},
        {u"CreateTextEdit",
         [](ScriptRunner& r, skRValueArray& args, skRValue& out) {
             const Rect rect = ScriptRectOf(args);
             CreateGlobalControl<S_TextEdit>(r, out, [&] { return NewScriptTextPane<TextEditControlPane>(rect); });
         }},
        {u"CreatePasswordEdit",
         [](ScriptRunner& r, skRValueArray& args, skRValue& out) {
             const Rect rect = ScriptRectOf(args);
             CreateGlobalControl<S_PasswordEdit>(r, out, [&] {
                 // The same pane as for "CreateTextEdit", put into password mode before its script
                 // object exists, so no script can reach it in plain mode.
                 TextEditControlPane* pane = NewScriptTextPane<TextEditControlPane>(rect);
                 pane->SetPasswordMode();
                 return pane;
             });
         }},
        {u"CreateStaticText",
         [](ScriptRunner& r, skRValueArray& args, skRValue& out) {
             const Rect rect = ScriptRectOf(args);
             CreateGlobalControl<S_StaticText>(r, out, [&] { return NewScriptTextPane<StaticTextControlPane>(rect); });
         }},
        {u"CreateRadioGroup", CreateRectControlGlobal<S_RadioGroup, RadioGroupControlPane>},
        {u"CreateDialogContainer",
         [](ScriptRunner& r, skRValueArray& args, skRValue& out) {
             const Rect rect = ScriptRectOf(args);
             // No bar image is given here, unlike for the lists, which pass the script's scroll
             // bar.
             CreateGlobalControl<S_DialogContainer>(r, out, [&] { return new ScriptContainerPane(nullptr, &rect); });
         }},
        {u"CreateList", CreateListGlobal<S_List, ListBase>},
        {u"CreateItemList", CreateListGlobal<S_ItemList, ItemList>},
        {u"CreateDragList", CreateDragListGlobal},
        {u"CreateHairShape", CreateRectControlGlobal<S_HairShape, HairShapeControlPane>},
        {u"SendReply", SendReplyGlobal},
        {u"GetTextWidth", GetTextWidthGlobal},
        {u"GetTextHeight", GetTextHeightGlobal},
        {u"CalcTextHeightForFixedWidth", CalcTextHeightGlobal},
        {u"GetScreenWidth", [](ScriptRunner&, skRValueArray&, skRValue& out) { out = skRValue(Screen::CurrentWidth()); }},
        {u"GetScreenHeight", [](ScriptRunner&, skRValueArray&, skRValue& out) { out = skRValue(Screen::CurrentHeight()); }},
        {u"DebugBreak", [](ScriptRunner&, skRValueArray&, skRValue&) {}},
        {u"Dispose",
         [](ScriptRunner& r, skRValueArray&, skRValue&) {
             // Must come before End: ending the run from a draw handler would take away panes that
             // the list is still walking.
             ScriptDrawGuard::Refuse(u"Dispose");
             r.End();
         }},
        {u"AddGlobal", AddGlobalGlobal},
        {u"RemoveGlobal",
         [](ScriptRunner& r, skRValueArray& args, skRValue&) { r.GetInterpreter().removeGlobalVariable(args[0].str()); }},
        {u"Int2Str", Int2StrGlobal},
        {u"Str2Int", [](ScriptRunner&, skRValueArray& args, skRValue& out) { out = skRValue(skConvert::textToInt(args[0].str())); }},
        {u"SetRandomSeed", SetRandomSeedGlobal},
        {u"GetRandom", GetRandomGlobal},
        {u"GetStringFromMetaData", GetMetaDataGlobal},
        {u"AuthorizeZemkoClub", AuthorizeClubGlobal},
        {u"ShowInventory", ShowInventoryGlobal},
        {u"ShowMapName", ShowMapNameGlobal},
    };
    return table;
}

}  // namespace

bool ScriptGlobals::Call(ScriptRunner& runner, const skString& name, skRValueArray& args, skRValue& result) {
    const auto& table = GlobalTable();
    const auto it = table.find(name);
    if (it == table.end()) return false;
    // A handler without an answer leaves result as the caller passed it. One that throws skips the
    // time check, and its error goes up to the caller.
    it->second(runner, args, result);
    skInterpreter::checkTime();
    return true;
}

uint16_t ScriptGlobals::MapNameMs(int32_t seconds) {
    // 5 seconds give 5000, 100 seconds are cut to 65534 and -3 gives 0. The product is taken in 64
    // bits, as 3000000 seconds would overflow 32, and the clamp makes the cast to 16 bits
    // lossless.
    return static_cast<uint16_t>(std::clamp<int64_t>(int64_t(seconds) * 1000, 0, kMaxMapNameMs));
}

// Builds sign, zeros and digits apart and joins them in that order. For -7 with width 4 the digits
// are "7" and the sign "-", so 2 units are shown, 2 zeros are added and the text is "-007".
skString ScriptGlobals::FormatInt(int32_t value, int32_t width) {
    // The digits of the magnitude, in 64 bits so that the lowest value has one too.
    uint64_t magnitude = value < 0 ? uint64_t(-int64_t(value)) : uint64_t(value);
    skString digits;
    // The body runs at least once, so 0 gives "0" and not an empty text.
    do {
        // Digits come out lowest first, so each one goes in at the front.
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude);
    const skString sign = value < 0 ? u"-" : u"";
    const size_t wanted = static_cast<size_t>(std::clamp(width, int32_t(0), kMaxText));
    const size_t shown = sign.size() + digits.size();
    // Sizes are unsigned, so the subtraction is made only when there is room to fill; 12345 with
    // width 3 stays whole.
    return sign + skString(wanted > shown ? wanted - shown : 0, u'0') + digits;
}
