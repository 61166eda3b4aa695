// The global functions a script calls on its runner (directly or through "client"): data
// objects, the reply and the end, text measures, globals, numbers, random draws, metadata and
// the club-service login. They are answered by exact name before the script's own functions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "simkin/skRValue.h"

class ScriptRunner;

class ScriptGlobals {
public:
    // Answers the global function of that name; false when the name is none of them. The
    // running entry's time budget is looked at after each, since some take long.
    static bool Call(ScriptRunner& runner, const skString& name, skRValueArray& args, skRValue& result);

    // "Int2Str" with a width: zero-padded to at least width characters, the sign counted in the
    // width; a width below 0 pads nothing and one above kMaxText counts as kMaxText.
    static skString FormatInt(int32_t value, int32_t width);
    static constexpr int32_t kMaxText = 255;

    // "ShowInventory" acts on the inventory (skin dialog kind 4) through the inventory button
    // of the right icon strip (kind 2).
    static constexpr int32_t kInventoryKind = 4;
    static constexpr int32_t kRightIconsKind = 2;
    static constexpr int32_t kInventoryButton = 3;
    // "ShowMapName" shows the banner for seconds x 1000 ms, kept within what the banner counts
    // (65535 stands for its usual time): a long time stays long and a negative one is none.
    static constexpr int64_t kMaxMapNameMs = 65534;
    static uint16_t MapNameMs(int32_t seconds);

    // "CalcTextHeightForFixedWidth" lays out at most this much of a text: the layout's cost
    // grows faster than the text, and a dialog's texts are far shorter.
    static constexpr size_t kMaxMeasured = 4096;

    // "AuthorizeZemkoClub" waits at most this long for the club service: it runs on the main
    // thread inside the script's own time budget.
    static constexpr uint32_t kClubConnectMs = 2000;
    static constexpr uint32_t kClubTotalMs = 3000;
};
