#pragma once

// The popup templates (layout and art) and the PrefabsFactory asset that holds them.
// Register() makes the asset on first call and fills in every template built so far;
// scenes that open popups call it while they are built. A popup kind adds its builder
// in PopupTemplates.cpp and one line to Register().
namespace PopupTemplates {

void Register();

}  // namespace PopupTemplates
