// Decoding a dialog script's text message (SScriptPacket, sub-type 1: a name and a compressed
// block of code-page text): a 60-byte message (60 characters of text) and a 4000-character
// script. The peer is the least such a decode can do in plain C: inflate the same block with zlib
// into a buffer of its size and widen the bytes to UTF-16. Target: at most 2 times the peer's
// time, the ratio printed beside it.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "net/PacketFactory.h"
#include "net/packets/SScriptPacket.h"
#include "platform/UniAPI.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Words in a seeded random order, so that the text packs about as well as a real script.
std::string ScriptText(size_t length) {
    static const char* const kWords[] = {"Welcome", "traveller.", "The", "ferry", "leaves", "at", "dawn;",
                                         "bring", "30", "coins", "and", "your", "pass", "to", "Harbour",
                                         "Gate.", "Ask", "the", "keeper", "for", "a", "room"};
    std::mt19937 random(68);
    std::string text;
    while (text.size() < length) {
        text += kWords[random() % std::size(kWords)];
        text += ' ';
    }
    text.resize(length);
    return text;
}

// The whole message: type, sub-type, the script's name, the block's length and the block.
Bytes TextMessage(const std::string& text) {
    uLongf size = compressBound(text.size());
    Bytes packed(size);
    compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(text.data()), text.size(), Z_BEST_COMPRESSION);
    packed.resize(size);
    Bytes message{SScriptPacket::kType, SScriptPacket::kText, 5, 'f', 'e', 'r', 'r', 'y'};
    message.push_back(static_cast<uint8_t>(size >> 8));
    message.push_back(static_cast<uint8_t>(size));
    message.insert(message.end(), packed.begin(), packed.end());
    return message;
}

struct Decode {
    Decode() {
        UniAPI::SetCurrentCodePage(437);
        factory.RegisterAll();
    }
    bool Ours(const Bytes& message) {
        std::unique_ptr<SPacket> packet(factory.Create(message[0]));
        return packet && packet->Decode(message.data(), static_cast<uint32_t>(message.size()));
    }
    PacketFactory factory;
};

// The peer: the block inflated into a buffer of the text's size, then each byte widened.
bool Peer(const Bytes& message, size_t textLength) {
    const size_t nameLength = message[2];
    const uint8_t* at = message.data() + 3 + nameLength;
    const size_t packed = size_t{at[0]} << 8 | at[1];
    std::vector<uint8_t> block(textLength);
    uLongf inflated = textLength;
    if (uncompress(block.data(), &inflated, at + 2, packed) != Z_OK) return false;
    std::u16string text(inflated, u'\0');
    for (size_t i = 0; i < inflated; ++i) text[i] = block[i];
    std::u16string name(message.begin() + 3, message.begin() + 3 + static_cast<ptrdiff_t>(nameLength));
    benchmark::DoNotOptimize(text.data());
    benchmark::DoNotOptimize(name.data());
    return true;
}

void BM_Ours(benchmark::State& state) {
    Decode decode;
    const Bytes message = TextMessage(ScriptText(static_cast<size_t>(state.range(0))));
    for (auto _ : state) {
        if (!decode.Ours(message)) state.SkipWithError("not decoded");
    }
    state.counters["bytes"] = static_cast<double>(message.size());
}

void BM_Peer(benchmark::State& state) {
    const size_t length = static_cast<size_t>(state.range(0));
    const Bytes message = TextMessage(ScriptText(length));
    for (auto _ : state) {
        if (!Peer(message, length)) state.SkipWithError("not inflated");
    }
    state.counters["bytes"] = static_cast<double>(message.size());
}

// The fastest of several batches, ours and the peer's in turn.
void PrintRatio(size_t length) {
    Decode decode;
    const Bytes message = TextMessage(ScriptText(length));
    constexpr int kBatch = 20000;
    double ours = 1e9;
    double peer = 1e9;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i) decode.Ours(message);
        const auto middle = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i) Peer(message, length);
        const auto end = std::chrono::steady_clock::now();
        ours = std::min(ours, std::chrono::duration<double>(middle - start).count());
        peer = std::min(peer, std::chrono::duration<double>(end - middle).count());
    }
    const double ratio = ours / peer;
    std::printf("script text of %zu characters (%zu-byte message): %.2f us a decode; zlib peer %.2f us; "
                "ratio %.2f (target <= 2.0: %s)\n",
                length, message.size(), ours / kBatch * 1e6, peer / kBatch * 1e6, ratio,
                ratio <= 2.0 ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // 60 characters pack into a 60-byte message.
    benchmark::RegisterBenchmark("ScriptText/Ours", BM_Ours)->Arg(60)->Arg(4000);
    benchmark::RegisterBenchmark("ScriptText/Peer", BM_Peer)->Arg(60)->Arg(4000);
    benchmark::RunSpecifiedBenchmarks();
    PrintRatio(60);
    PrintRatio(4000);
    benchmark::Shutdown();
    return 0;
}
