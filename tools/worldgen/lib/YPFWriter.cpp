/*
 * Serialises a YPF description into one byte vector: header, index, then data area. Build walks
 * the objects and writes the index while Layout gathers the variable-sized blocks and hands back
 * their offsets. Those offsets count from the end of the index, so they are known before the
 * length of the header or index is. Only then is the header written, with the position where the
 * index ends, and the three parts are joined.
 */
#include "tools/worldgen/lib/YPFWriter.h"

namespace worldgen {

namespace {

// Writes integers low byte first into a buffer it does not own, which must outlive it.
class Out {
public:
    explicit Out(Bytes& b) : b_(b) {}
    // Keeps the low 8 bits, which lets U16 and U32 pass wider values and shift: U32(0x11223344)
    // gives 44 33 22 11.
    void U8(uint32_t v) { b_.push_back(static_cast<uint8_t>(v)); }
    void U16(uint32_t v) {
        U8(v);
        U8(v >> 8);
    }
    void U32(uint32_t v) {
        U16(v);
        U16(v >> 16);
    }
    void Raw(const Bytes& bytes) { b_.insert(b_.end(), bytes.begin(), bytes.end()); }

private:
    Bytes& b_;
};

// The data area is laid out first; its offsets (from the index end) go into the index.
class Layout {
public:
    uint32_t Add(const Bytes& block) {
        // The size before the append is the offset of the new block; equal blocks are stored
        // again, not shared.
        uint32_t at = static_cast<uint32_t>(area.size());
        area.insert(area.end(), block.begin(), block.end());
        return at;
    }
    Bytes area;
};

// An empty block is a size of 0 with no offset after it, so the entry takes 4 bytes instead of 8.
void WriteDataRef(Out& out, Layout& layout, const Bytes& data) {
    out.U32(static_cast<uint32_t>(data.size()));
    if (!data.empty()) out.U32(layout.Add(data));
}

void WriteFrame(Out& out, Layout& layout, const YPFFrameDesc& f) {
    out.U16(static_cast<uint16_t>(f.top));
    out.U16(static_cast<uint16_t>(f.left));
    out.U16(static_cast<uint16_t>(f.bottom));
    out.U16(static_cast<uint16_t>(f.right));
    // The flags go before the optional parts, as they tell a reader which of them follow.
    out.U32(f.Flags());
    if (f.runBlock) {
        out.U32(static_cast<uint32_t>(f.runBlock->size()));
        out.U32(layout.Add(*f.runBlock));
    }
    if (f.colour) {
        // Here the offset comes before the size, the reverse of the run block above; the order is
        // part of the layout.
        out.U32(layout.Add(*f.colour));
        out.U32(static_cast<uint32_t>(f.colour->size()));
    }
    if (f.hasDepth) {
        out.U8(f.depthMode);
        out.U16(f.depthKept);
        out.U16(static_cast<uint16_t>(f.zHeight));
        out.U32(layout.Add(f.depth));
        out.U32(static_cast<uint32_t>(f.depth.size()));
    }
    WriteDataRef(out, layout, f.data);
}

}  // namespace

// The anchor becomes the origin of the rectangle: a 44 x 24 image anchored at (22, 12) gets top
// -12, left -22, bottom 12 and right 22, so bottom and right lie one past the last pixel.
YPFFrameDesc YPFFrameDesc::FromImage(const SourceImage& image, int32_t anchorX, int32_t anchorY,
                                     bool indexed) {
    YPFFrameDesc f;
    f.top = static_cast<int16_t>(-anchorY);
    f.left = static_cast<int16_t>(-anchorX);
    f.bottom = static_cast<int16_t>(image.height - anchorY);
    f.right = static_cast<int16_t>(image.width - anchorX);
    f.runBlock = EncodeRunBlock(image);
    f.colour = EncodeColourBlock(image, indexed);
    return f;
}

uint32_t YPFFrameDesc::Flags() const {
    uint32_t flags = extraFlags;
    if (hasDepth) flags |= 1;
    if (colour) flags |= 4;
    // Bit 8 marks a missing run block, unlike the other two, which mark a part that is present.
    // These tests must match the conditions in WriteFrame, or a reader loses its place in the
    // index.
    if (!runBlock) flags |= 8;
    return flags;
}

Bytes YPFFileDesc::Build() const {
    Bytes index;
    Layout layout;
    Out out(index);
    out.U16(static_cast<uint32_t>(objects.size()));
    for (const YPFObjectDesc& o : objects) {
        WriteDataRef(out, layout, o.data);
        out.U16(static_cast<uint32_t>(o.frames.size()));
        for (const YPFFrameDesc& f : o.frames) WriteFrame(out, layout, f);
        out.U16(static_cast<uint32_t>(o.actions.size()));
        for (const YPFActionDesc& a : o.actions) {
            WriteDataRef(out, layout, a.data);
            // The loops carry no count, unlike the elements after them.
            for (const YPFLoop& loop : a.loops) {
                out.U8(loop.low);
                out.U8(loop.high);
                out.U8(loop.first);
                out.U8(loop.last);
            }
            out.U16(static_cast<uint32_t>(a.elems.size()));
            for (const YPFActionElemDesc& e : a.elems) {
                out.U16(e.frame);
                out.U32(e.duration);
                WriteDataRef(out, layout, e.data);
            }
        }
        out.U16(static_cast<uint32_t>(o.states.size()));
        for (const YPFStateDesc& s : o.states) {
            WriteDataRef(out, layout, s.data);
            out.U16(static_cast<uint32_t>(s.elems.size()));
            for (const YPFStateElemDesc& e : s.elems) {
                out.U8(e.kind);
                out.U8(e.repeat);
                out.U8(e.weight);
                out.U16(e.number);
                // A kind 0 element goes without the duration field; the action it names has
                // durations of its own.
                if (e.kind != 0) out.U32(e.duration);
                WriteDataRef(out, layout, e.data);
            }
        }
        out.U16(static_cast<uint32_t>(o.transitions.size()));
        for (const YPFTransitionDesc& t : o.transitions) {
            out.U16(t.from);
            out.U16(t.to);
            out.U16(t.action);
            WriteDataRef(out, layout, t.data);
        }
    }

    Bytes file;
    Out head(file);
    head.U16(0);
    head.U16(kept1);
    head.U16(kept2);
    head.U32(cellSize);
    head.U32(palette ? 1u : 0u);
    if (palette)
        for (uint16_t c : *palette) head.U16(c);
    // The 4 counts the field about to be written. Without a palette the header before it is 14
    // bytes, so an index of 100 bytes ends at 118, where the data area begins.
    uint32_t indexEnd = static_cast<uint32_t>(file.size() + 4 + index.size());
    head.U32(indexEnd);
    head.Raw(index);
    head.Raw(layout.area);
    return file;
}

}  // namespace worldgen
