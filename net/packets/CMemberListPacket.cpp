/*
 * Encodes a list request as nested choices: the sub-type picks the branch, and within it the
 * operation or the value can decide what follows. The description walks the same tree, so a change
 * to one belongs in the other.
 */
#include "net/packets/CMemberListPacket.h"

DEFINE_PACKET(CMemberListPacket, CPacket)

void CMemberListPacket::EncodeBody() {
    PutU8(subType);
    if (subType == 0) {
        PutU8(value);
    } else if (subType == 1) {
        PutU8(operation);
        if (operation == 1 || operation == 2 || operation == 3) {
            PutString8(firstName.c_str(), kMaxName);
            PutString8(secondName.c_str(), kMaxName);
        } else if (operation == 4) {
            PutString8(secondName.c_str(), kMaxName);
        } else if (operation == 5) {
            PutU8(value);
        }
    } else if (subType == 2) {
        PutU8(value);
        // Only a value of 0 brings the second byte: sub-type 2 with value 0 takes three bytes,
        // with value 1 two.
        if (value == 0) {
            PutU8(secondValue);
        }
    }
}

void CMemberListPacket::DescribeBody(DescribeLine& line) const {
    line.Number(subType);
    if (subType == 0) {
        line.Number(value);
    } else if (subType == 1) {
        line.Number(operation);
        if (operation == 1 || operation == 2 || operation == 3) {
            // Cuts to the encoder's limit so that the description matches what is sent; substr
            // accepts a shorter or empty name.
            line.Text(std::u16string_view(firstName).substr(0, kMaxName));
            line.Text(std::u16string_view(secondName).substr(0, kMaxName));
        } else if (operation == 4) {
            line.Text(std::u16string_view(secondName).substr(0, kMaxName));
        } else if (operation == 5) {
            line.Number(value);
        }
    } else if (subType == 2) {
        line.Number(value);
        if (value == 0) {
            line.Number(secondValue);
        }
    }
}
