/*
 * Carries a script's named reads, writes and calls to the control pane behind each object, and
 * hands a dialog the values for its reply. Names are matched in the most derived class first, and
 * what a class does not take is passed on towards Scriptable. Script access goes through UsePane,
 * which raises an error for a gone pane, while FillReply and IsIncomplete use GetPane and pass
 * over one. Picture names are resolved by FindImage, and changes of place, visibility or stacking
 * call ScriptDrawGuard before they touch the pane.
 */
#include "script/S_Control.h"

#include <algorithm>
#include <string>

#include "app/DATFileContainer.h"
#include "app/DATFilePool.h"
#include "graphics/YPFState.h"
#include "script/S_Dialog.h"
#include "script/ScriptContainerPane.h"
#include "script/ScriptDrawGuard.h"
#include "simkin/skException.h"
#include "ui/controls/ControlPane.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/controls/RadioGroupControlPane.h"
#include "ui/core/PaneMan.h"
#include "ui/media/HairShapeControlPane.h"
#include "ui/text/TextEditControlPane.h"
#include "ui/text/TextEditPane.h"

// Values beyond the range are pinned to its end: 40000 becomes 32767.
int32_t ScriptCoordinate(const skRValue& value) { return std::clamp(value.intValue(), -32768, 32767); }

Rect ScriptRectOf(skRValueArray& args, size_t first) {
    const int32_t left = ScriptCoordinate(args[first]);
    const int32_t top = ScriptCoordinate(args[first + 1]);
    const int32_t right = ScriptCoordinate(args[first + 2]);
    const int32_t bottom = ScriptCoordinate(args[first + 3]);
    // Rect puts top before left and bottom before right: a script's 10, 20, 110, 60 becomes {20,
    // 10, 60, 110}.
    return Rect{top, left, bottom, right};
}

namespace {

// A field's text as scripts and replies read it: at most kMaxText characters.
std::u16string ReplyText(const TextEditControlPane& pane) {
    std::u16string text = pane.GetText();
    if (text.size() > static_cast<size_t>(S_TextEdit::kMaxText)) text.resize(static_cast<size_t>(S_TextEdit::kMaxText));
    return text;
}

// 0xRRGGBB, opaque.
Color ControlColourOf(int32_t packed) {
    const auto value = static_cast<uint32_t>(packed);
    // Each cast keeps the low 8 bits, so 0xFF8000 gives 255, 128, 0 and anything above bit 23 is
    // dropped.
    return Color{static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value), 255};
}

}  // namespace

S_Control::S_Control(ScriptRunner* runner, ControlPane* pane) : Scriptable(runner), pane_(pane) {}

// A pane already destroyed reads as null here, so it is not deleted twice.
S_Control::~S_Control() {
    // A pane no dialog holds has no other owner.
    if (ControlPane* pane = pane_.Get(); pane && !holder_.Get()) delete pane;
}

ControlPane* S_Control::UsePane() const {
    ControlPane* pane = pane_.Get();
    // A control without a holder passes, so a script can set one up before it is appended; a
    // disposed holder fails it even while the pane still exists.
    const S_Dialog* holder = holder_.Get();
    if (!pane || (holder && holder->IsDisposed()))
        throw skRuntimeException(skErrorKind::ObjectGone, u"the control's dialog is gone");
    return pane;
}

bool S_Control::FindImage(const skString& archive, const skString& entry, int32_t object, YPFObject* out) {
    // Filled in before any lookup, so each failure below returns with an image that draws nothing;
    // AppendRadio relies on this. The object index is cut to 16 bits and not checked against the
    // entry.
    out->Set(kNoImageSlot, 0, static_cast<uint16_t>(object));
    DATFilePool* archives = DATFilePool::Instance();
    if (!archives) return false;
    const int slot = archives->Find(archive);
    DATFileContainer* container = slot < 0 ? nullptr : archives->Get(slot);
    const int number = container ? container->FindEntry(entry) : -1;
    if (number < 0) return false;
    out->Set(static_cast<uint32_t>(slot), static_cast<uint32_t>(number), static_cast<uint16_t>(object));
    return true;
}

bool S_Control::getValue(const skString& name, const skString& attribute, skRValue& value) {
    if (!attribute.empty()) return Scriptable::getValue(name, attribute, value);
    // Runs before the name is looked at, so with the pane gone even a name this class does not
    // know raises the error.
    ControlPane* pane = UsePane();
    Rect rect;
    pane->GetParentRect(&rect);
    if (name == u"value") {
        value = skRValue(pane->GetValue());
    } else if (name == u"minValue") {
        value = skRValue(pane->GetMinimum());
    } else if (name == u"maxValue") {
        value = skRValue(pane->GetMaximum());
    } else if (name == u"isActive") {
        value = skRValue(pane->IsEnabled() != 0);
    } else if (name == u"isVisible") {
        value = skRValue(pane->IsShown());
    } else if (name == u"container") {
        PaneMan* panes = PaneMan::Instance();
        // Looks at the pane's actual parent, not at the holder; the script gets null when there is
        // no parent or it is some other kind of pane.
        auto* dialog = dynamic_cast<S_Dialog*>(panes ? panes->GetParentPane(pane) : nullptr);
        value = dialog ? skRValue(static_cast<Scriptable*>(dialog), false) : skRValue::null();
    } else if (name == u"left") {
        value = skRValue(rect.left);
    } else if (name == u"top") {
        value = skRValue(rect.top);
    } else if (name == u"right") {
        value = skRValue(rect.right);
    } else if (name == u"bottom") {
        value = skRValue(rect.bottom);
    } else {
        return Scriptable::getValue(name, attribute, value);
    }
    return true;
}

// Takes the same names as getValue except "container", which can only be read and falls through to
// Scriptable here.
bool S_Control::setValue(const skString& name, const skString& attribute, const skRValue& value) {
    if (!attribute.empty()) return Scriptable::setValue(name, attribute, value);
    ControlPane* pane = UsePane();
    Rect rect;
    pane->GetParentRect(&rect);
    if (name == u"value") {
        pane->SetValue(value.intValue());
    } else if (name == u"minValue") {
        pane->SetMinimum(value.intValue());
    } else if (name == u"maxValue") {
        pane->SetMaximum(value.intValue());
    } else if (name == u"isActive") {
        if (value.boolValue())
            pane->Enable();
        else
            pane->Disable();
    } else if (name == u"isVisible") {
        ScriptDrawGuard::Refuse(u"isVisible");
        pane->Show(value.boolValue());
    } else if (name == u"left" || name == u"top" || name == u"right" || name == u"bottom") {
        ScriptDrawGuard::Refuse(name.c_str());
        // One edge moves and the other three stay, so this resizes the control: with left 10 and
        // right 110, setting left to 30 narrows it from 100 to 80.
        int32_t& edge = name == u"left"    ? rect.left
                        : name == u"top"   ? rect.top
                        : name == u"right" ? rect.right
                                           : rect.bottom;
        edge = ScriptCoordinate(value);
        pane->SetPosition(&rect);
    } else {
        return Scriptable::setValue(name, attribute, value);
    }
    return true;
}

void S_Control::SetBounds(skRValueArray& args) {
    ScriptDrawGuard::Refuse(u"SetBounds");
    ControlPane* pane = UsePane();
    const Rect rect = ScriptRectOf(args);
    pane->SetPosition(&rect);
}

bool S_Control::method(const skString& name, skRValueArray& args, skRValue& result) {
    if (name == u"SetBounds") {
        SetBounds(args);
        return true;
    }
    return Scriptable::method(name, args, result);
}

void S_Control::FillReply(const char16_t*, ScriptRunner::Params*) {}

bool S_Control::IsIncomplete() { return false; }

bool S_Image::method(const skString& name, skRValueArray& args, skRValue& result) {
    if (name == u"SetOrigin") {
        auto* pane = Use<ImageControlPane>();
        pane->SetImageOffset(ScriptCoordinate(args[0]), ScriptCoordinate(args[1]));
        return true;
    }
    // Both take archive, entry, object and a number; the number goes with the picture itself for
    // SetFrame and to a new player for SetState.
    if (name == u"SetFrame" || name == u"SetState") {
        auto* pane = Use<ImageControlPane>();
        const skString archive = args[0].str();
        const skString entry = args[1].str();
        const int32_t object = args[2].intValue();
        const int32_t number = args[3].intValue();
        YPFObject image;
        const bool found = FindImage(archive, entry, object, &image);
        // The pane owns the player it shows and releases it when the picture changes.
        if (!found) {
            // Names that cannot be resolved clear the picture, and the call still counts as
            // handled.
            pane->SetImage(nullptr, 0);
        } else if (name == u"SetFrame") {
            pane->SetImage(&image, static_cast<uint16_t>(number));
        } else {
            // Charged before the allocation: if the charge throws, no player has been made that
            // nobody owns.
            skInterpreter::charge(0, 1);
            pane->SetAnimation(&image,
                               new YPFState(image.slot, image.entry, image.object, static_cast<uint16_t>(number)));
        }
        return true;
    }
    return S_Control::method(name, args, result);
}

bool S_TiledImage::method(const skString& name, skRValueArray& args, skRValue& result) {
    if (name == u"SetImage") {
        auto* pane = Use<TiledImageControlPane>();
        YPFObject image;
        const bool found = FindImage(args[0].str(), args[1].str(), args[2].intValue(), &image);
        // As in S_Image, an unknown picture clears the one shown instead of raising an error.
        pane->SetImage(found ? &image : nullptr);
        return true;
    }
    return S_Control::method(name, args, result);
}

bool S_TextEdit::getValue(const skString& name, const skString& attribute, skRValue& value) {
    if (!attribute.empty()) return S_Control::getValue(name, attribute, value);
    if (name == u"text") {
        // The length is cut first and the quotes are removed after, so quotes count towards
        // kMaxText; a field holding say "hi" reads as say hi.
        std::u16string text = ReplyText(*Use<TextEditControlPane>());
        std::erase(text, u'"');
        value = skRValue(std::move(text));
        return true;
    }
    if (name == u"justification") {
        value = skRValue(static_cast<int32_t>(Use<TextEditControlPane>()->GetTextPane()->GetJustification()));
        return true;
    }
    if (name == u"isEmpty") {
        value = skRValue(Use<TextEditControlPane>()->IsEmpty());
        return true;
    }
    return S_Control::getValue(name, attribute, value);
}

void S_TextEdit::SetJustification(const skRValue& value) {
    Use<TextEditControlPane>()->GetTextPane()->SetJustification(static_cast<uint32_t>(value.intValue()));
}

bool S_TextEdit::setValue(const skString& name, const skString& attribute, const skRValue& value) {
    if (attribute.empty() && name == u"text") {
        auto* pane = Use<TextEditControlPane>();
        const skString text = value.str();
        // The charge comes before SetText, so if it throws the field keeps its old text.
        Scriptable::ChargeKept(text.size(), skRValue());
        pane->SetText(text.c_str());
        return true;
    }
    if (attribute.empty() && name == u"justification") {
        SetJustification(value);
        return true;
    }
    return S_Control::setValue(name, attribute, value);
}

// Replies keep double quotes, unlike a script's read of "text", and a field whose pane is gone
// adds nothing.
void S_TextEdit::FillReply(const char16_t* name, ScriptRunner::Params* reply) {
    auto* pane = static_cast<TextEditControlPane*>(GetPane());
    if (!pane) return;
    reply->SetValue(name, ReplyText(*pane));
}

// With its pane gone a field counts as complete, so it no longer holds back the default control.
bool S_TextEdit::IsIncomplete() {
    const auto* pane = static_cast<TextEditControlPane*>(GetPane());
    return pane && pane->IsEmpty();
}

bool S_StaticText::setValue(const skString& name, const skString& attribute, const skRValue& value) {
    if (attribute.empty() && name == u"text") {
        auto* pane = Use<TextEditControlPane>();
        const skString text = value.str();
        Scriptable::ChargeKept(text.size(), skRValue());
        // The one difference from "text" in S_TextEdit is this call, which takes the string as
        // marked-up text.
        pane->SetStyledText(text.c_str());
        return true;
    }
    if (attribute.empty() && name == u"justification") {
        SetJustification(value);
        return true;
    }
    // Goes past S_TextEdit to S_Control, which is why "justification" is matched again above.
    return S_Control::setValue(name, attribute, value);
}

bool S_RadioGroup::method(const skString& name, skRValueArray& args, skRValue& result) {
    if (name == u"AppendRadio") {
        auto* pane = Use<RadioGroupControlPane>();
        YPFObject image;
        // The result is not tested: an unknown picture still adds a radio item, only one that
        // draws no picture.
        FindImage(args[0].str(), args[1].str(), args[2].intValue(), &image);
        pane->AddItem(&image, args[4].intValue(), args[3].intValue());
        return true;
    }
    return S_Control::method(name, args, result);
}

void S_RadioGroup::FillReply(const char16_t* name, ScriptRunner::Params* reply) {
    const ControlPane* pane = GetPane();
    if (!pane) return;
    skString decimal;
    // The value travels as decimal text: 3 is sent as "3".
    skConvert::appendInt(decimal, pane->GetValue());
    reply->SetValue(name, decimal);
}

S_Dialog* S_DialogContainer::GetDialog() const {
    const auto* pane = static_cast<const ScriptContainerPane*>(GetPane());
    // Only the first pane counts; one that is not a script dialog gives null, the same as an empty
    // container.
    return pane && pane->GetPaneCount() > 0 ? dynamic_cast<S_Dialog*>(pane->GetPane(0)) : nullptr;
}

bool S_DialogContainer::getValue(const skString& name, const skString& attribute, skRValue& value) {
    if (attribute.empty() && name == u"dialogWidth") {
        value = skRValue(Use<ScriptContainerPane>()->GetPaneWidth());
        return true;
    }
    return S_Control::getValue(name, attribute, value);
}

bool S_DialogContainer::method(const skString& name, skRValueArray& args, skRValue& result) {
    if (name == u"GetDialog") {
        (void)UsePane();
        // GetDialog answers null for a gone pane, so the UsePane call above is what turns that
        // case into an error.
        S_Dialog* dialog = GetDialog();
        result = dialog ? skRValue(static_cast<Scriptable*>(dialog), false) : skRValue::null();
        return true;
    }
    if (name == u"SetDialog") {
        ScriptDrawGuard::Refuse(u"SetDialog");
        auto* pane = Use<ScriptContainerPane>();
        // An object that is not a dialog becomes null here, and the call then only empties the
        // container.
        auto* dialog = dynamic_cast<S_Dialog*>(args[0].obj());
        if (dialog && dialog->IsDisposed())
            throw skRuntimeException(skErrorKind::ObjectGone, u"the dialog was disposed of");
        // A dialog cannot be stacked inside itself.
        if (dialog && GetHolder() && GetHolder()->IsWithin(dialog)) return true;
        // The old dialog leaves before the new one enters, since GetDialog sees only the first
        // pane. A dialog is detached through its own SetContainer; panes that are no dialog are
        // released by the container. Setting the dialog already shown takes it out and puts it
        // back.
        if (S_Dialog* current = GetDialog())
            current->SetContainer(nullptr, nullptr);
        else
            pane->ReleasePanes();
        if (dialog) dialog->SetContainer(pane, this);
        return true;
    }
    return S_Control::method(name, args, result);
}

bool S_HairShape::method(const skString& name, skRValueArray& args, skRValue& result) {
    if (name == u"SetHairObject") {
        auto* pane = Use<HairShapeControlPane>();
        const int32_t kind = args[0].intValue();
        const int32_t shape = args[1].intValue();
        const Color colour = ControlColourOf(args[2].intValue());
        // Kind and shape are cut to 8 bits, so 256 becomes 0.
        pane->SetHairObject(static_cast<uint8_t>(kind), static_cast<uint8_t>(shape), &colour);
        return true;
    }
    if (name == u"SetHairShape") {
        Use<HairShapeControlPane>()->SetHairShape(static_cast<uint8_t>(args[0].intValue()));
        return true;
    }
    if (name == u"SetHairColor") {
        const Color colour = ControlColourOf(args[0].intValue());
        Use<HairShapeControlPane>()->SetHairColor(&colour);
        return true;
    }
    // Matched here because the names left over go straight to Scriptable and do not reach
    // S_Control::method.
    if (name == u"SetBounds") {
        SetBounds(args);
        return true;
    }
    return Scriptable::method(name, args, result);
}
