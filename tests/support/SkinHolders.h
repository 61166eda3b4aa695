// The skin's holders as the tests and benchmarks set them up: each made once and registered in
// the holders' layer, where the skin puts it or where the game's entry moves it on an 800 x 600
// screen. Free of any test framework: tests and benchmarks share it.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "app/Geometry.h"
#include "ui/dialogs/GameHolders.h"
#include "ui/dialogs/Holder.h"
#include "ui/dialogs/SkinMan.h"

namespace testsupport {

// Where a holder stands: at the skin's own place, or where the game's entry moves it.
enum class HolderPlace { kSkin, kGame };

// The holder `index`, made from the skin and registered at its place, or the one already made;
// null when the skin has no such holder.
inline Holder* MakeHolder(SkinMan& skins, int32_t index, HolderPlace place) {
    if (Holder* made = skins.GetHolder(index)) return made;
    Holder* holder = skins.CreateHolder(index, 0);
    if (!holder) return nullptr;
    Rect r = holder->GetRect();
    if (place == HolderPlace::kGame) {
        const Point offset = GameHolderOffset(index, r, 800, 600);
        Rect::Offset(r, offset.x, offset.y);
    }
    holder->Register(&r, nullptr, nullptr, 2);
    return holder;
}

// The holders the dialogs of these kinds stand in, at the skin's places.
inline void MakeDialogHolders(SkinMan& skins, std::initializer_list<int32_t> kinds) {
    for (int32_t kind : kinds) MakeHolder(skins, skins.GetDialogEntry(kind).holder, HolderPlace::kSkin);
}

}  // namespace testsupport
