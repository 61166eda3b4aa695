// Metadata and lists: the metadata element and its blob, the server list and the terms.
#include "tools/testserver/lib/Connection.h"
#include "tools/worldgen/lib/GameServers.h"
#include "tools/worldgen/lib/MetaDataWriter.h"

namespace testserver {

// Each row pairs a client message type with the member that answers it.
std::vector<TestServer::HandlerRow> TestServer::ListArea() {
    return {{kMetaData, &TestServer::OnMetaData},
            {kMultiServer, &TestServer::OnMultiServer},
            {kStipulation, &TestServer::OnStipulation}};
}

void TestServer::OnMetaData(Connection& c, ClientMessage& m) {
    // The elements are announced with their blobs' checksums, each sent when asked for by name.
    const auto& elements = TestMetaDataElements();
    // Sub-type 3 asks for the list of names and checksums. The reader takes no further fields for
    // it, so `texts` is empty here.
    if (m.numbers[0] == 3) {
        std::vector<MetaEntry> list;
        for (const MetaDataElement& e : elements) list.push_back({e.name, worldgen::Crc32(e.blob)});
        Send(c, MetaDataList(1, list));
        return;
    }
    // Of the other sub-types only 2, a request by name, is answered; the rest get no reply.
    if (m.numbers[0] != 2 || m.texts.empty()) return;
    for (const MetaDataElement& e : elements) {
        if (e.name != m.texts[0]) continue;
        const uint32_t crc = worldgen::Crc32(e.blob);
        // The checksum covers the unpacked blob. With `brokenBlob` its lowest bit is flipped, so
        // it matches neither the bytes sent nor the list's entry.
        Send(c, MetaDataBlob(1, e.name, options_.brokenBlob ? crc ^ 1u : crc, worldgen::ZlibCompress(e.blob)));
        return;
    }
    // Reached only when no element of the table has the name; `brokenBlob` does not touch this
    // checksum.
    if (m.texts[0] == WorldMetaDataName()) {
        const std::vector<uint8_t> world = WorldMetaDataBlob();
        Send(c, MetaDataBlob(1, WorldMetaDataName(), worldgen::Crc32(world), worldgen::ZlibCompress(world)));
    }
}

void TestServer::OnMultiServer(Connection& c, ClientMessage& m) {
    const auto world = worldgen::TestGameServers(port_);
    // The reader lets only 0 and 1 through, so the other branch is sub-type 0, whose server id is
    // not used.
    if (m.numbers[0] == 1) {
        Send(c, MultiServer(world.servers));
    } else {
        Send(c, StipulationCrc(TextCrc(world.terms)));
    }
}

void TestServer::OnStipulation(Connection& c, ClientMessage&) {
    Send(c, StipulationText(worldgen::TestGameServers(port_).terms));
}

}  // namespace testserver
