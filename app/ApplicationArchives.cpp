// The application's part of the resource archives: opening the slot table at start-up and the
// check of the archive files' sizes against the size list.
#include "app/Application.h"
#include "app/DATFilePool.h"
#include "app/LanguageMan.h"
#include "platform/MessageBox.h"

void Application::OpenArchives() {
    DATFilePool* pool = DATFilePool::Instance();
    if (!pool) return;
    for (const DATFilePool::SlotFile& file : DATFilePool::SlotTable())
        pool->Open(file.slot, file.name, file.mapped);
}

void Application::VerifyDatFiles() {
    const LanguageMan* language = LanguageMan::Instance();
    const std::u16string message = DATFilePool::CheckSizes(language ? language->GetString(92) : u"");
    if (message.empty()) return;
    platform::ShowMessageBox(u"DAT File Error", message);
    SetExitCode(1);
    RequestQuit();
}
