// Archive files are outside input: any bytes must be refused or read without leaving the file.
#include <algorithm>
#include <cstdint>

#include "app/DATFile.h"
#include "app/DATFileContainer.h"
#include "fuzz/FuzzArchiveSupport.h"

// Runs each input twice, once mapped and once not, so both ways of reading see the same bytes. The
// pool is kept between inputs; OpenSlot0 closes it before each use.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DATFilePool pool;
    fuzzsupport::WriteFile("Fuzz.dat", data, size);
    for (bool mapped : {true, false}) {
        if (!fuzzsupport::OpenSlot0(pool, "Fuzz.dat", mapped)) continue;
        DATFileContainer* archive = pool.Get(0);
        const int entries = archive->GetEntryCount();
        archive->FindEntry(u"Strings.txt");
        archive->FindEntry(u"a");
        std::vector<uint8_t> buffer;
        // The cap of 64 bounds the time one input can take.
        for (int i = 0; i < entries && i < 64; ++i) {
            DATFile file;
            file.OpenByIndex(0, i);
            // A negative size is raised to 0 first, since the cast would turn it into a huge
            // allocation.
            buffer.resize(static_cast<size_t>(std::max(file.GetSize(), 0)));
            file.Lock();
            file.Read(buffer.data(), -1);
            file.Seek(0, 2);
            // One back from the end: in a 10-byte entry the next read starts at offset 9.
            file.Seek(-1, 1);
            file.Read(buffer.data(), 1);
            file.Unlock();
            file.OpenByName(0, platform::FromUtf8(archive->Record(static_cast<uint32_t>(i)).name));
        }
    }
    pool.CloseAll();
    return 0;
}
