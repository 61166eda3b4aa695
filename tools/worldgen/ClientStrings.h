// The texts of the client's string table in the test world: English for every string number
// the client uses, and the first few in Korean, Japanese and Chinese so that their code pages
// are exercised.
#pragma once

#include "tools/worldgen/lib/TextWriters.h"

namespace worldgen {

void AddClientStrings(StringTableWriter& table);

}  // namespace worldgen
