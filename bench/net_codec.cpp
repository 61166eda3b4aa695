// One message through the whole codec and back: encode, encipher and frame (or armour), then
// read, decipher, create and decode. Target: above 1 million 40-byte messages a second on one
// core in binary frames. The peer is a plain loop that only copies the same bytes through the
// same buffers, printed beside it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/ShortMessage.h"
#include "net/Armour.h"
#include "net/Cipher.h"
#include "net/Frame.h"
#include "net/Packet.h"
#include "net/PacketFactory.h"
#include "platform/UniAPI.h"

namespace {

// The client-side writer of the other server layout the bench reads back (beside the check
// answer): a club-service page (u8, str8, str16).
struct LongMessage : CPacket {
    LongMessage() : CPacket(104) {}
    const char* GetName() const override { return "LongMessage"; }
    void EncodeBody() override {
        PutU8(1);
        PutString8(u"http://127.0.0.1/");
        PutString16(text.c_str());
    }
    std::u16string text = std::u16string(3978, u'b');  // 4000 bytes in all
};

class Pipeline {
public:
    Pipeline() {
        UniAPI::SetCurrentCodePage(437);
        factory_.RegisterAll();
        const uint8_t key[] = {'k', 'e', 'y', '0', '1', '2', '3', '4'};
        sender_.SetKeyNow(key, sizeof key);
        receiver_.SetKeyNow(key, sizeof key);
        sender_.BuildTable(5);
        receiver_.BuildTable(5);
    }

    // One message out and in; false when it did not come back.
    bool RoundTrip(CPacket& packet, bool armour) {
        uint32_t length = sizeof area_;
        if (!packet.Encode(area_, &length)) return false;
        const size_t n = sender_.Encipher(area_, length, cipher_);
        size_t wire = 0;
        if (armour) {
            wire = armourOut_.Write(cipher_, n, reinterpret_cast<char*>(wire_));
        } else {
            wire = FrameWriter::Write(cipher_, n, wire_);
        }
        bool done = false;
        const uint8_t* payload = nullptr;
        size_t size = 0;
        if (armour) {
            armourIn_.Feed(wire_, wire, &done);
            payload = armourIn_.Payload();
            size = armourIn_.Length();
        } else {
            frames_.Feed(wire_, wire, &done);
            payload = frames_.Payload();
            size = frames_.Length();
        }
        if (!done) return false;
        const long message = receiver_.Decipher(payload, size, deciphered_);
        std::unique_ptr<SPacket> decoded(factory_.Create(deciphered_[0]));
        return decoded && decoded->Decode(deciphered_, static_cast<uint32_t>(message));
    }

    // The peer: the same bytes copied through the same buffers, nothing computed.
    bool CopyTrip(CPacket& packet) {
        uint32_t length = sizeof area_;
        if (!packet.Encode(area_, &length)) return false;
        std::memcpy(cipher_ + 1, area_, length);
        std::memcpy(wire_ + 3, cipher_, length + 1);
        std::memcpy(deciphered_, wire_ + 3, length + 1);
        benchmark::DoNotOptimize(deciphered_);
        return true;
    }

private:
    PacketFactory factory_;
    Cipher sender_;
    Cipher receiver_;
    FrameReader frames_;
    ArmourWriter armourOut_;
    ArmourReader armourIn_;
    uint8_t area_[10000];
    uint8_t cipher_[16386];
    uint8_t wire_[32768];
    uint8_t deciphered_[16386];
};

template <typename Message>
void BM_RoundTrip(benchmark::State& state, bool armour) {
    Pipeline pipeline;
    Message message;
    for (auto _ : state) {
        if (!pipeline.RoundTrip(message, armour)) state.SkipWithError("message lost");
    }
    state.SetItemsProcessed(state.iterations());
}

template <typename Message>
void BM_CopyLoop(benchmark::State& state) {
    Pipeline pipeline;
    Message message;
    for (auto _ : state) pipeline.CopyTrip(message);
    state.SetItemsProcessed(state.iterations());
}

void BM_Scramble(benchmark::State& state, bool fast) {
    Cipher cipher;
    std::vector<uint8_t> in(static_cast<size_t>(state.range(0)), 7);
    std::vector<uint8_t> out(in.size());
    for (auto _ : state) {
        if (fast) {
            cipher.ScrambleFast(3, in.data(), out.data(), in.size());
        } else {
            cipher.Scramble(3, in.data(), out.data(), in.size());
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// Messages a second from the fastest of several batches, ours and the copy loop's in turn.
void PrintRate() {
    Pipeline pipeline;
    ShortMessage message;
    constexpr int kBatch = 200000;
    double ours = 1e9;
    double copy = 1e9;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i) pipeline.RoundTrip(message, false);
        const auto middle = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i) pipeline.CopyTrip(message);
        const auto end = std::chrono::steady_clock::now();
        ours = std::min(ours, std::chrono::duration<double>(middle - start).count());
        copy = std::min(copy, std::chrono::duration<double>(end - middle).count());
    }
    std::printf("40-byte message, binary: %.0f messages/s (target > 1000000); plain copy loop %.0f/s; "
                "codec time / copy time %.1f\n",
                kBatch / ours, kBatch / copy, ours / copy);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("RoundTrip/40B/binary", BM_RoundTrip<ShortMessage>, false);
    benchmark::RegisterBenchmark("RoundTrip/40B/armour", BM_RoundTrip<ShortMessage>, true);
    benchmark::RegisterBenchmark("RoundTrip/4000B/binary", BM_RoundTrip<LongMessage>, false);
    benchmark::RegisterBenchmark("RoundTrip/4000B/armour", BM_RoundTrip<LongMessage>, true);
    benchmark::RegisterBenchmark("CopyLoop/40B", BM_CopyLoop<ShortMessage>);
    benchmark::RegisterBenchmark("CopyLoop/4000B", BM_CopyLoop<LongMessage>);
    benchmark::RegisterBenchmark("Scramble/plain", BM_Scramble, false)->Arg(40)->Arg(4000);
    benchmark::RegisterBenchmark("Scramble/fast", BM_Scramble, true)->Arg(40)->Arg(4000);
    benchmark::RunSpecifiedBenchmarks();
    PrintRate();
    benchmark::Shutdown();
    return 0;
}
