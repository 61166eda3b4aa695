// Effect descriptions: the input is one description file. A description that loads is walked
// through every reference it holds, so that a reference outside the decoded elements shows.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "world/EffectDesc.h"

namespace {

volatile uint32_t g_sink;

void Walk(const SuccessorList& list) {
    for (const Successor& s : list) g_sink = g_sink + s.element->kind + s.weight;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const std::unique_ptr<EffectDesc> desc = DecodeEffectDesc(data, static_cast<int32_t>(size));
    if (!desc) return 0;
    g_sink = g_sink + desc->start->kind;
    for (const auto& elem : desc->elements) {
        if (elem->kind == Elem::kEffect) {
            const auto& effect = static_cast<const Effect&>(*elem);
            Walk(effect.successors);
            g_sink = g_sink + effect.image + static_cast<uint32_t>(effect.values[99]);
            continue;
        }
        const auto& action = static_cast<const Action&>(*elem);
        Walk(action.successors);
        if (action.kind == Elem::kBranch) Walk(static_cast<const IfAction&>(action).secondList);
        if (action.kind == Elem::kCreateEffects)
            if (const Effect* effect = static_cast<const CreateEffectsAction&>(action).effect)
                g_sink = g_sink + effect->lifetime;
    }
    return 0;
}
