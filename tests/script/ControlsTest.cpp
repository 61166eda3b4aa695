// Script controls: what each class's fields and methods leave in its pane, missing pictures,
// panes no dialog holds, and containers whose dialogs go in either order.
#include <gtest/gtest.h>

#include "app/UITrace.h"
#include "graphics/YPFState.h"
#include "script/S_Control.h"
#include "script/S_Dialog.h"
#include "script/ScriptContainerPane.h"
#include "tests/script/DialogRig.h"
#include "ui/controls/ButtonControlPane.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/controls/RadioGroupControlPane.h"
#include "ui/text/TextEditControlPane.h"

namespace scripttest {
namespace {

using Lines = std::vector<std::string>;

class ScriptControls : public DialogRig {
protected:
    // A runner of a Main body (the text of a CDATA section), run.
    ScriptRunner* Run(const std::u16string& body) {
        ScriptRunner* runner =
            MakeRunner(u"<script><function name='Main' params='p'><![CDATA[" + body + u"]]></function></script>");
        runner->CallMain(nullptr);
        return runner;
    }
};

TEST_F(ScriptControls, EveryClassReadsBackWhatItWasGiven) {
    ScriptRunner* runner = Start("ctl");
    const Lines sent = TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    for (const char* pair : {"container=true/true", "edges=20,10,50,30", "bounds=5,6,105,26", "empty=true",
                             "text=say hi/false", "justification=1", "range=2,5,9", "flags=false,false",
                             "password=secret", "static=red", "radio=0,1,2", "button=200,10,272,32", "hair=270,160",
                             "dialog=true/", "registered=true/true"})
        EXPECT_NE(sent[0].find(std::string(" ") + pair), std::string::npos) << pair << " in " << sent[0];
    EXPECT_TRUE(TakeErrors().empty());

    S_Dialog* dialog = FirstDialog(runner);
    ASSERT_NE(dialog, nullptr);
    auto* text = static_cast<TextEditControlPane*>(ControlNamed(dialog, u"t"));
    EXPECT_EQ(text->GetText(), u"say \"hi\"");
    // The tiled background was prepended: index 0, beneath the others.
    EXPECT_EQ(dialog->GetControlNames().front(), u"ti");
    auto* radio = static_cast<RadioGroupControlPane*>(ControlNamed(dialog, u"g"));
    EXPECT_EQ(radio->GetItemCount(), 3);
    ScriptRunner::Params reply;
    ObjectsOf<S_RadioGroup>(runner)[0]->FillReply(u"g", &reply);
    ASSERT_NE(reply.GetValue(u"g"), nullptr);
    EXPECT_EQ(std::u16string(reply.GetValue(u"g")), u"1");
    ObjectsOf<S_TextEdit>(runner)[0]->FillReply(u"t", &reply);
    EXPECT_EQ(std::u16string(reply.GetValue(u"t")), u"say \"hi\"");
    // The image shows the state player its last "SetState" made, and its offset.
    auto* image = static_cast<ImageControlPane*>(ControlNamed(dialog, u"i"));
    EXPECT_EQ(image->GetMode(), ImageControlPane::kAnimation);
    EXPECT_NE(image->GetPlayer(), nullptr);
    // The inner dialog is the container's stacked pane, registered as its child.
    auto* inner = ObjectsOf<S_Dialog>(runner)[1];
    EXPECT_EQ(panes.GetParentPane(inner), ControlNamed(dialog, u"k"));
    EXPECT_EQ(ObjectsOf<S_DialogContainer>(runner)[0]->GetDialog(), inner);
}

TEST_F(ScriptControls, ImagePlayersAndMissingPictures) {
    ScriptRunner* runner = Run(
        u"i = CreateImage(0, 0, 40, 40);"
        u"i.SetState(\"Script.dat\", \"SC08Pulse.ypf\", 0, 0);"
        u"AddGlobal(\"i\", i);"
        u"g = CreateRadioGroup(0, 0, 100, 20);"
        u"g.AppendRadio(\"Nothing.dat\", \"SC07Radio.ypf\", 0, 0, 0);"
        u"g.AppendRadio(\"Script.dat\", \"Nothing.ypf\", 0, 10, 0);"
        u"AddGlobal(\"b\", CreateImageButton(5, 6, \"Script.dat\", \"Nothing.ypf\", 0));"
        u"AddGlobal(\"b2\", CreateImageButton(5, 6, \"Script.dat\", \"SC05Buttons.ypf\", 1));"
        u"t = CreateTiledImage(0, 0, 40, 40); t.SetImage(\"script.DAT\", \"nothing\", 0);");
    EXPECT_TRUE(TakeErrors().empty());
    S_Image* image = ObjectsOf<S_Image>(runner)[0];
    auto* pane = static_cast<ImageControlPane*>(image->GetPane());
    YPFState* first = pane->GetPlayer();
    ASSERT_NE(first, nullptr);
    // A second state replaces the first player; a frame releases the second; each goes once
    // (LeakSanitizer and AddressSanitizer watch).
    skRValueArray args;
    skRValue result;
    for (const char16_t* a : {u"Script.dat", u"SC08Pulse.ypf"}) args.push_back(skRValue(a));
    args.push_back(skRValue(int32_t(0)));
    args.push_back(skRValue(int32_t(1)));
    ASSERT_TRUE(image->method(u"SetState", args, result));
    EXPECT_NE(pane->GetPlayer(), nullptr);
    EXPECT_EQ(pane->GetMode(), ImageControlPane::kAnimation);
    ASSERT_TRUE(image->method(u"SetFrame", args, result));
    EXPECT_EQ(pane->GetPlayer(), nullptr);
    EXPECT_EQ(pane->GetMode(), ImageControlPane::kFrame);
    EXPECT_EQ(pane->GetFrame(), 1);
    // Names the archives lack show nothing and make no player.
    args[0] = skRValue(u"Nothing.dat");
    ASSERT_TRUE(image->method(u"SetState", args, result));
    EXPECT_EQ(pane->GetMode(), ImageControlPane::kEmpty);
    EXPECT_EQ(pane->GetPlayer(), nullptr);

    // A radio item without a picture counts in the range but is never hit.
    auto* radio = static_cast<RadioGroupControlPane*>(ObjectsOf<S_RadioGroup>(runner)[0]->GetPane());
    EXPECT_EQ(radio->GetItemCount(), 2);
    EXPECT_EQ(radio->GetMaximum(), 1);
    Rect item;
    radio->GetItemRect(0, &item);
    EXPECT_EQ(item.Width(), 0);
    EXPECT_EQ(item.Height(), 0);
    // An image button of a missing picture has no size; the names are found without regard to case.
    const std::vector<S_Button*> buttons = ObjectsOf<S_Button>(runner);
    EXPECT_EQ(buttons[0]->GetPane()->GetRect().Width(), 0);
    EXPECT_EQ(buttons[1]->GetPane()->GetRect().Width(), 72);
    YPFObject picture;
    static_cast<ButtonControlPane*>(buttons[1]->GetPane())->GetImage(&picture);
    EXPECT_EQ(picture.slot, 13u);
    EXPECT_EQ(picture.entry, 5u);
    EXPECT_EQ(picture.object, 1u);
    runner->End();
}

// A control made and never appended, one removed again, and one in a dialog never registered:
// each pane goes exactly once when the runner goes (LeakSanitizer and AddressSanitizer watch).
TEST_F(ScriptControls, PanesNoDialogHoldsGoWithTheirRunner) {
    ScriptRunner* runner = Run(
        u"CreateTextEdit(0, 0, 10, 10); CreateImage(0, 0, 10, 10); CreateHairShape(0, 0, 10, 10);"
        u"d = CreateDialog(); r = CreateRadioGroup(0, 0, 10, 10); d.AppendControl(r, \"r\");"
        u"d.RemoveControl(\"r\"); d.AppendControl(CreateStaticText(0, 0, 10, 10), \"s\");"
        u"e = CreateDialog(); e.AppendControl(CreateDialogContainer(0, 0, 50, 50), \"k\");"
        u"e.Register(0, 0, 100, 100); e.GetControl(\"k\").SetDialog(d);");
    EXPECT_TRUE(TakeErrors().empty());
    S_RadioGroup* radio = ObjectsOf<S_RadioGroup>(runner)[0];
    EXPECT_EQ(radio->GetHolder(), nullptr);
    EXPECT_NE(radio->GetPane(), nullptr);
    EXPECT_FALSE(radio->GetPane()->IsRegistered());
    runner->End();
    bin.Flush();
    EXPECT_EQ(host.LiveCount(), 0u);
}

TEST_F(ScriptControls, AContainerAndItsDialogGoInEitherOrder) {
    for (const bool outerFirst : {false, true}) {
        SCOPED_TRACE(outerFirst ? "outer first" : "inner first");
        ScriptRunner::Params params;
        if (outerFirst) params.SetValue(u"outer", u"1");
        ScriptRunner* runner = Start("container", 7, &params);
        const Lines sent = TakeSent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], outerFirst ? "reply container 7 second=true third=true/true"
                                      : "reply container 7 empty=true second=true third=true/true");
        const std::vector<S_Dialog*> dialogs = ObjectsOf<S_Dialog>(runner);
        S_DialogContainer* container = ObjectsOf<S_DialogContainer>(runner)[0];
        // The replaced dialog left the screen and the modal stack.
        EXPECT_FALSE(dialogs[dialogs.size() - 1]->IsRegistered());
        for (const S_Dialog* dialog : dialogs) EXPECT_EQ(ModalEntries(dialog), dialog->IsRegistered() ? 1 : 0);
        bin.Flush();
        if (outerFirst) {
            // The outer dialog and its container pane are gone; the third dialog stays the runner's.
            EXPECT_EQ(container->GetPane(), nullptr);
            const std::vector<S_Dialog*> left = ObjectsOf<S_Dialog>(runner);
            ASSERT_EQ(left.size(), 2u);
            EXPECT_FALSE(left[1]->IsRegistered());
            EXPECT_EQ(left[1]->GetContainer(), nullptr);
        } else {
            EXPECT_EQ(container->GetDialog(), nullptr);
            EXPECT_EQ(ObjectsOf<S_Dialog>(runner).size(), 2u);
        }
        EXPECT_TRUE(TakeErrors().empty());
        host.Empty();
        bin.Flush();
        TakeSent();
    }
}

}  // namespace
}  // namespace scripttest
