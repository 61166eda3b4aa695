#include "frontend/CharSelectDialog.h"

DEFINE_CLASS_RECORD(CharSelectDialog, Pane)

CharSelectDialog::CharSelectDialog() {}
int32_t CharSelectDialog::IsChanged() const { return 0; }
uint8_t CharSelectDialog::GetShape() const { return 0; }
void CharSelectDialog::SetShape(uint8_t) {}
int8_t CharSelectDialog::GetHairStyle() const { return 0; }
Color CharSelectDialog::GetHairColor() const { return Color{145, 90, 40, 0}; }
