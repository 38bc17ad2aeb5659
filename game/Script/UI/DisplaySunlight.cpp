/*
 * Copies the game manager's static sun total into a text label each tick, skipping an empty
 * handle.
 */
#include "Script/UI/DisplaySunlight.h"

#include <string>

#include "Script/GameManager.h"

void DisplaySunlight::Describe(engine::TypeBuilder<DisplaySunlight>& t) {
    t.Field("SunText", &DisplaySunlight::SunText);
}

void DisplaySunlight::OnTick() {
    if (engine::Text* label = SunText.get()) label->text = std::to_string(GameManager::Sun);
}
