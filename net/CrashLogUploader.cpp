/*
 * Fills a new exception packet with the log's flag and text, then sends it.
 */
#include "net/CrashLogUploader.h"

#include "net/packets/CExceptionPacket.h"

void CrashLogUploader::SendCrashLog(uint8_t flag, std::u16string_view text) {
    auto* packet = new CExceptionPacket();
    packet->kind = flag;
    packet->text.assign(text);
    packet->Send();
}
