/*
 * Turns mouse, key and text input into Event objects handed to the pane manager, so a script
 * dialog under test receives them through ordinary routing. The constructor opens the script
 * archive before a test body runs; the destructor empties the host and then the bin. Lookups go
 * from runner to dialog to control, and the counters read the layers and the modal stack to show
 * whether a pane is entered more than once.
 */
#include "tests/script/DialogRig.h"

#include <filesystem>

#include "app/Event.h"
#include "app/UITrace.h"
#include "tests/support/WorldFolder.h"
#include "ui/controls/ControlPane.h"
#include "ui/core/Layer.h"

namespace scripttest {

namespace {
constexpr int kScriptSlot = 13;
}  // namespace

DialogRig::DialogRig() : world(testsupport::GeneratedWorldFolder()) {
    ModalDialogPane::SetPause([](uint32_t) {});
    // Scripts name archives as the client opens them, by their names in the program's folder.
    const std::filesystem::path before = std::filesystem::current_path();
    // The bare name Script.dat is resolved against the current folder, which belongs to the whole
    // process, so it is switched for the open and put back afterwards.
    std::filesystem::current_path(testsupport::GeneratedWorldFolder());
    world.pool->Close(kScriptSlot);
    EXPECT_TRUE(world.pool->Open(kScriptSlot, u"Script.dat", false));
    std::filesystem::current_path(before);
}

DialogRig::~DialogRig() {
    // The runners and the panes the bin holds go while the pane manager and the archives remain.
    host.Empty();
    bin.Flush();
    ModalDialogPane::SetPause(nullptr);
}

void DialogRig::Mouse(uint8_t kind, int32_t y, int32_t x) {
    Event event(kind);
    event.y = y;
    event.x = x;
    panes.HandleEvent(&event);
}

void DialogRig::Click(int32_t y, int32_t x) {
    Mouse(EventKind::LeftButtonDown, y, x);
    Mouse(EventKind::LeftButtonUp, y, x);
}

void DialogRig::ClickPane(const Pane* pane) {
    ASSERT_NE(pane, nullptr);
    Point at;
    panes.GetAbsolutePosition(&at, pane);
    // The midpoint needs both edges, as a rectangle may start away from zero: top 10 and bottom 40
    // give 25.
    const Rect& r = pane->GetRect();
    Click(at.y + (r.top + r.bottom) / 2, at.x + (r.left + r.right) / 2);
}

void DialogRig::Key(uint8_t key) {
    Event event(EventKind::KeyDown);
    event.key = key;
    panes.HandleEvent(&event);
}

void DialogRig::Type(const std::u16string& text) {
    for (const char16_t c : text) {
        Event event(EventKind::Character);
        event.text[0] = c;
        event.textLength = 1;
        panes.HandleEvent(&event);
    }
}

S_Dialog* DialogRig::FirstDialog(const ScriptRunner* runner) const {
    const std::vector<S_Dialog*> dialogs = ObjectsOf<S_Dialog>(runner);
    // An EXPECT, since gtest's ASSERT macros need a void function; callers still get null to test
    // for.
    EXPECT_FALSE(dialogs.empty());
    return dialogs.empty() ? nullptr : dialogs[0];
}

ControlPane* DialogRig::ControlNamed(const S_Dialog* dialog, const std::u16string& name) const {
    const int32_t index = dialog->FindEntry(name);
    EXPECT_NE(index, -1) << skToUtf8(name);
    return dialog->GetControl(index);
}

std::vector<std::string> DialogRig::TakeDialogTrace() {
    std::vector<std::string> lines;
    // Taking empties the trace, so lines of other kinds, script errors among them, are dropped
    // here.
    for (std::string& line : UITrace::Take())
        if (line.rfind("script dialog ", 0) == 0) lines.push_back(std::move(line));
    return lines;
}

int32_t DialogRig::LayerNodes(const Pane* pane) {
    int32_t count = 0;
    for (int32_t i = 0; i < PaneMan::kLayerCount; ++i)
        panes.GetLayer(i).ForEachInDrawOrder([&](const Pane* p) { count += p == pane ? 1 : 0; });
    return count;
}

int32_t DialogRig::ModalEntries(const Pane* pane) { return panes.CountModal(pane); }

}  // namespace scripttest
