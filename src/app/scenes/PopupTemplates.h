#pragma once

// The popup templates (layout and art) and the PrefabsFactory asset that holds them.
// Register() makes the asset on first call and fills in every template built so far;
// scenes that open popups call it while they are built. A popup kind adds its builder
// in PopupTemplates.cpp and one line to Register(). Without `art` the shop's guitar art
// waits for a later call (the first scene shows none of it).
namespace PopupTemplates {

void Register(bool art = true);

}  // namespace PopupTemplates
