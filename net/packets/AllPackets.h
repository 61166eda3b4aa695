// Every message class, and the lists by which the factory registers them. A new class adds its
// header here and its name to the list of its direction.
#pragma once

#include "net/packets/CBrowserPacket.h"
#include "net/packets/CCancelNewUserPacket.h"
#include "net/packets/CChangePasswordPacket.h"
#include "net/packets/CExceptionPacket.h"
#include "net/packets/CLoginPacket.h"
#include "net/packets/CMetaDataPacket.h"
#include "net/packets/CMultiServerPacket.h"
#include "net/packets/CNewUserInfoPacket.h"
#include "net/packets/CNewUserPacket.h"
#include "net/packets/CQuitPacket.h"
#include "net/packets/CStipulationPacket.h"
#include "net/packets/CTransferServerPacket.h"
#include "net/packets/CVersionPacket.h"
#include "net/packets/SBadGuyPacket.h"
#include "net/packets/SBrowserPacket.h"
#include "net/packets/SCheckPacket.h"
#include "net/packets/SMetaDataPacket.h"
#include "net/packets/SMultiServerPacket.h"
#include "net/packets/SStipulationPacket.h"
#include "net/packets/STransferServerPacket.h"
#include "net/packets/SVersionCheckPacket.h"
#include "net/packets/CatalogPackets.h"

// Applies the macro given as X to the name of each client message class, with no separator between
// the results, so X has to bring its own semicolon or comma. An X that expands to "f(name);"
// yields f(CVersionPacket); f(CNewUserPacket); and so on. The last line hands the same X to the
// catalog's list, so one use covers both. Every line but the last needs its closing backslash, or
// the list ends early.
#define MORVAI_CLIENT_PACKETS(X) \
    X(CVersionPacket)            \
    X(CNewUserPacket)            \
    X(CLoginPacket)              \
    X(CNewUserInfoPacket)        \
    X(CQuitPacket)               \
    X(CMetaDataPacket)           \
    X(CTransferServerPacket)     \
    X(CCancelNewUserPacket)      \
    X(CChangePasswordPacket)     \
    X(CExceptionPacket)          \
    X(CStipulationPacket)        \
    X(CMultiServerPacket)        \
    X(CBrowserPacket)            \
    MORVAI_CATALOG_CLIENT_PACKETS(X)

// The same scheme for the server's messages; a class put in the wrong list is handed to the X
// meant for the other direction.
#define MORVAI_SERVER_PACKETS(X) \
    X(SVersionCheckPacket)       \
    X(SCheckPacket)              \
    X(STransferServerPacket)     \
    X(SMetaDataPacket)           \
    X(SBadGuyPacket)             \
    X(SMultiServerPacket)        \
    X(SStipulationPacket)        \
    X(SBrowserPacket)            \
    MORVAI_CATALOG_SERVER_PACKETS(X)
