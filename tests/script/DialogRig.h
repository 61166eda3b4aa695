// Script dialogs as the tests drive them: the script rig with a pane manager and the generated
// world's archives and font, events routed from the start through the pane manager, and the
// keyboard's pressed look held for no time.
#pragma once

#include <string>
#include <vector>

#include "script/S_Control.h"
#include "script/S_Dialog.h"
#include "tests/script/ScriptRig.h"
#include "tests/support/ServiceRig.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldServices.h"

namespace scripttest {

class DialogRig : public ScriptRig {
protected:
    DialogRig();
    ~DialogRig() override;

    // Screen pixels.
    void Mouse(uint8_t kind, int32_t y, int32_t x);
    void Click(int32_t y, int32_t x);
    // A left click at the middle of the pane.
    void ClickPane(const Pane* pane);
    void Key(uint8_t key);
    void Type(const std::u16string& text);

    // The runner's objects of a class, in the order made.
    template <typename T>
    std::vector<T*> ObjectsOf(const ScriptRunner* runner) const {
        std::vector<T*> found;
        for (Scriptable* object : runner->GetObjects())
            if (auto* t = dynamic_cast<T*>(object)) found.push_back(t);
        return found;
    }
    // The first dialog the runner holds; a test failure when it holds none.
    S_Dialog* FirstDialog(const ScriptRunner* runner) const;
    // The control the dialog holds under the name.
    ControlPane* ControlNamed(const S_Dialog* dialog, const std::u16string& name) const;
    // The lines of the interface trace that concern script dialogs.
    std::vector<std::string> TakeDialogTrace();
    // Layer nodes of the pane in its layer (0 or 1 when the trees are sound), and its entries
    // on the modal stack.
    int32_t LayerNodes(const Pane* pane);
    int32_t ModalEntries(const Pane* pane);

    // The application's single-instance lock and settings stay in the test's own folders.
    testsupport::IsolatedXdg xdg;
    testsupport::ServiceRig services{testsupport::service::kPanes | testsupport::service::kEvents};
    PaneMan& panes = services.Panes();
    WorldServices world;
};

}  // namespace scripttest
