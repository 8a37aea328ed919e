/*
 * Copies the config into whichever widgets are wired up, skipping a reference that is unset or
 * gone; the object is renamed either way.
 */
#include "ui/AchievementUI.h"

void AchievementUI::UpdateConfig() {
    if (engine::Text* name = _nameTmp.Get()) name->SetText(_config.Name());
    if (engine::Text* description = _descriptionTmp.Get()) description->SetText(_config.Description());
    if (engine::Image* icon = _icon.Get()) icon->SetSprite(_config.Icon());
    if (engine::GameObject* go = _iconDescription.Get()) go->SetActive(_config.IsHideIconDescription());
    gameObject()->SetName(_config.Name());
}
