/*
 * Turns an effect description into the bytes of an archive entry. The makers set an element's kind
 * and the fields for it and leave the others at their defaults. BuildEffectDescription writes the
 * version, the start and the element count, then passes each element to PutElement, which writes
 * the fields that both the kind and the version have. No element's length is stored, so the order,
 * the widths and the version tests here are the layout itself.
 */
#include "tools/worldgen/lib/EffectWriter.h"

#include <bit>
#include <cstddef>

#include "coder/Encoder.h"

namespace worldgen {

namespace {

// The largest element: the effect with its hundred keys, and room for long successor lists.
constexpr size_t kEffectBytes = 2 + 1 + 4 + 4 + 100 * 12 + 100 * 3 + 100 * 4;

// Takes 2 bytes and 3 more per link, the figure BuildEffectDescription reserves by; an empty list
// is just a zero count.
void PutLinks(Encoder& out, const std::vector<EffectLink>& links) {
    out.PutU16(static_cast<uint16_t>(links.size()));
    for (const EffectLink& link : links) {
        out.PutU16(link.element);
        out.PutU8(link.weight);
    }
}

void PutF32(Encoder& out, float v) { out.PutU32(std::bit_cast<uint32_t>(v)); }

void PutElement(Encoder& out, const EffectElement& e, uint16_t version) {
    out.PutU8(e.kind);
    // An effect has its links after its keys, where the other kinds have them right after the kind
    // byte, hence the separate path and the early return.
    if (e.kind == EffectElement::Effect) {
        out.PutU16(e.image);
        out.PutU8(e.drawByte);
        out.PutU32(e.lifetime);
        if (version >= 8) out.PutU32(e.attach);
        // The keys go out as three whole tables, not key by key: 1200 bytes of positions, then 300
        // of colours, then 400 of values.
        for (const auto& p : e.positions)
            for (float v : p) PutF32(out, v);
        for (const auto& c : e.colours)
            for (uint8_t v : c) out.PutU8(v);
        for (float v : e.values) PutF32(out, v);
        PutLinks(out, e.next);
        return;
    }
    PutLinks(out, e.next);
    switch (e.kind) {
    case EffectElement::Create:
        out.PutU8(e.directed);
        out.PutU16(static_cast<uint16_t>(e.countMin));
        // Before version 7 countMin alone gives the number, and countMax has no place in the
        // bytes.
        if (version >= 7) out.PutU16(static_cast<uint16_t>(e.countMax));
        for (int16_t v : e.angleMin) out.PutU16(static_cast<uint16_t>(v));
        for (int16_t v : e.angleMax) out.PutU16(static_cast<uint16_t>(v));
        for (float v : e.offsetMin) PutF32(out, v);
        for (float v : e.offsetMax) PutF32(out, v);
        // Each seed stands directly before its own spread bytes, so the two version tests cannot
        // be merged into one.
        if (version >= 6) out.PutU16(static_cast<uint16_t>(e.angleSeed));
        for (uint8_t v : e.angleSpread) out.PutU8(v);
        if (version >= 6) out.PutU16(static_cast<uint16_t>(e.offsetSeed));
        for (uint8_t v : e.offsetSpread) out.PutU8(v);
        out.PutU16(e.effect);
        break;
    case EffectElement::Wait:
        out.PutU16(static_cast<uint16_t>(e.delayMin));
        out.PutU16(static_cast<uint16_t>(e.delayMax));
        break;
    case EffectElement::Branch:
        out.PutU8(e.source);
        out.PutU8(e.comparison);
        out.PutU32(static_cast<uint32_t>(e.limitMin));
        out.PutU32(static_cast<uint32_t>(e.limitMax));
        // A branch has two link lists: next, already written above, and this one after the limits.
        PutLinks(out, e.otherwise);
        break;
    case EffectElement::Sound:
        out.PutU16(e.sound);
        break;
    // The resets, the count and the hit mark carry nothing beyond their links.
    default:
        break;
    }
}

}  // namespace

EffectElement EffectElement::MakeCreate(uint16_t effect, std::vector<EffectLink> next) {
    EffectElement e;
    e.kind = Create;
    e.effect = effect;
    e.next = std::move(next);
    return e;
}

EffectElement EffectElement::MakeWait(int16_t min, int16_t max, std::vector<EffectLink> next) {
    EffectElement e;
    e.kind = Wait;
    e.delayMin = min;
    e.delayMax = max;
    e.next = std::move(next);
    return e;
}

EffectElement EffectElement::MakeSound(uint16_t sound, std::vector<EffectLink> next) {
    EffectElement e;
    e.kind = Sound;
    e.sound = sound;
    e.next = std::move(next);
    return e;
}

// Enough for the kinds without fields of their own; for a Branch the caller still has to set the
// comparison, the limits and otherwise.
EffectElement EffectElement::MakeAction(uint8_t kind, std::vector<EffectLink> next) {
    EffectElement e;
    e.kind = kind;
    e.next = std::move(next);
    return e;
}

EffectElement EffectElement::MakeEffect(uint16_t image, uint32_t lifetime, std::array<float, 3> from,
                                        std::array<float, 3> to, std::vector<EffectLink> next) {
    EffectElement e;
    e.kind = Effect;
    e.image = image;
    e.lifetime = lifetime;
    for (int k = 0; k < kKeys; ++k) {
        // Dividing by 99 and not by 100 makes the first key f = 0 and the last f = 1, so the path
        // reaches its end. Over 10 units, key 50 stands at about 5.05.
        const float f = static_cast<float>(k) / static_cast<float>(kKeys - 1);
        for (int c = 0; c < 3; ++c) e.positions[k][c] = from[c] + (to[c] - from[c]) * f;
        // As k stays below 100 neither cast wraps: the colour runs from 255, 255, 0 to 255, 156,
        // 99 while the value falls from 1 to 0.
        e.colours[k] = {255, static_cast<uint8_t>(255 - k), static_cast<uint8_t>(k)};
        e.values[k] = 1.0f - f;
    }
    e.next = std::move(next);
    return e;
}

std::vector<uint8_t> BuildEffectDescription(const EffectDescription& description) {
    // An upper bound, since the encoder writes into a buffer of fixed size: each element counts as
    // the largest kind, with 64 bytes over for the kind byte and list counts, and 3 bytes for each
    // link in either list.
    size_t capacity = 16;
    for (const EffectElement& e : description.elements)
        capacity += kEffectBytes + 64 + 3 * (e.next.size() + e.otherwise.size());
    std::vector<uint8_t> bytes(capacity);
    Encoder out;
    // Has to come before the first number is put, as the whole entry is little-endian.
    out.SetBigEndian(false);
    out.Attach(bytes.data(), static_cast<int32_t>(bytes.size()));
    out.PutU16(description.version);
    out.PutU16(description.start);
    out.PutU16(static_cast<uint16_t>(description.elements.size()));
    for (const EffectElement& e : description.elements) PutElement(out, e, description.version);
    // Finish gives the number of bytes written, and the unused rest of the estimate is cut off.
    uint32_t length = 0;
    out.Finish(&length);
    bytes.resize(length);
    return bytes;
}

}  // namespace worldgen
