/*
 * Keeps the hit, mana and stamina gauges in step with status packets. A packet may bring maxima,
 * points or both, so current_ and maximum_ remember the last numbers for the text. Maxima are
 * applied before points, so that new points are limited by the new maximum and not the old one.
 */
#include "dialogs/screen/HitManaStaminaDialog.h"

#include <cwchar>

#include "app/Event.h"
#include "dialogs/screen/NumberControl.h"
#include "net/packets/SStatusPacket.h"
#include "ui/dialogs/SkinMan.h"

DEFINE_CLASS_RECORD(HitManaStaminaDialog, ModelessDialogPane)

namespace {

constexpr uint8_t kGaugeAlpha = 18;

// A bar's model is signed: larger values fill it completely.
int32_t GaugeBarValue(uint32_t value) { return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value); }

void WriteGaugeText(NumberControl& number, uint32_t current, uint32_t maximum) {
    wchar_t text[NumberControl::kTextCapacity];
    std::swprintf(text, NumberControl::kTextCapacity, L"%u/%u", current, maximum);
    // Passing back the number's own digit set changes the text and leaves its digits' style as it
    // was.
    number.SetText(text, number.GetDigitSet());
}

}  // namespace

HitManaStaminaDialog::HitManaStaminaDialog() {
    const SkinMan::CustomControlMaker numbers =
        NumberControl::SkinMaker(NumberControl::kCentred, NumberControl::kConstantAlpha, kGaugeAlpha, L"0/0");
    if (SkinMan* skins = SkinMan::Instance()) skins->BuildDialog(kKind, this, &numbers, nullptr);
}

bool HitManaStaminaDialog::OnPacketEvent(Event* event) {
    const auto* status = dynamic_cast<const SStatusPacket*>(event->packet.get());
    if (!status) return false;
    // Filled whatever the packet carries; the Has tests below decide whether the values are used.
    const uint32_t maxima[kGauges] = {status->maxHit, status->maxMana, status->maxStamina};
    const uint32_t values[kGauges] = {status->hit, status->mana, status->stamina};
    for (int32_t i = 0; i < kGauges; ++i) {
        ControlPane* bar = GetControl(kFirstBar + i);
        auto* number = dynamic_cast<NumberControl*>(GetControl(kFirstNumber + i));
        uint32_t& current = current_[i];
        uint32_t& maximum = maximum_[i];
        if (status->Has(SStatusPacket::kMaxima)) {
            if (bar) bar->SetMaximum(GaugeBarValue(maxima[i]));
            maximum = maxima[i];
            // A lowered maximum pulls the remembered value down: 80/100 with a new maximum of 60
            // becomes 60/60 even without new points.
            if (current > maximum) current = maximum;
        }
        if (status->Has(SStatusPacket::kPoints)) {
            if (bar) {
                // The bar is limited by its own signed maximum, the text by the unsigned one, so
                // above INT32_MAX the bar is full while the text keeps the real number.
                const int32_t top = bar->GetMaximum();
                const int32_t value = GaugeBarValue(values[i]);
                bar->SetValue(value > top ? top : value);
            }
            current = values[i] > maximum ? maximum : values[i];
        }
        if (number && status->Has(SStatusPacket::kMaxima | SStatusPacket::kPoints))
            WriteGaugeText(*number, current, maximum);
    }
    // Left unclaimed, since other panes read the same status packet.
    return false;
}
