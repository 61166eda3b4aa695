#include "frontend/MainMenuPane.h"

DEFINE_CLASS_RECORD(MainMenuPane, Pane)

MainMenuPane::MainMenuPane(uint8_t, uint8_t) {}
void MainMenuPane::EnterGame() {}
