/*
 * Shows one icon for each remaining life and plays an effect over every icon that goes dark,
 * driven by the life-changed event alone.
 */
#include "gameplay/LifePlayerUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "gameplay/EventHanlder.h"

void LifePlayerUI::Awake() { EventHanlder::onLifePlayerChanged().Add(this, &LifePlayerUI::OnLifePlayerChanged); }

void LifePlayerUI::OnDestroy() { EventHanlder::onLifePlayerChanged().Remove(this, &LifePlayerUI::OnLifePlayerChanged); }

void LifePlayerUI::OnLifePlayerChanged(int32_t life) {
    for (size_t i = 0; i < _lifes.size(); ++i) {
        engine::GameObject* icon = _lifes[i].Get();
        if (!icon) continue;
        // Icons count from zero: life 2 keeps icons 0 and 1, and zero or less hides them all.
        if (static_cast<int32_t>(i) < life) {
            icon->SetActive(true);
        } else if (icon->activeSelf()) {
            // Only an icon still showing gets here, so repeating the same count plays nothing
            // twice. The effect hangs from the icon's parent, because hiding the icon would hide
            // its children too.
            if (auto fx = engine::PrefabRegistry::Get("FxLife"))
                if (engine::GameObject* made = engine::Instantiate(fx, icon->transform()->parent()))
                    made->transform()->SetPosition(icon->transform()->position());
            icon->SetActive(false);
        }
    }
}
