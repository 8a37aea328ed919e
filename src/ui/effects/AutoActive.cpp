#include "ui/effects/AutoActive.h"

#include "common/GameObjectHelper.h"
#include "engine/core/GameObject.h"

void AutoActive::OnEnable() {
    // A hide still pending from an earlier showing would cut this one short.
    m_hide.Kill();
    engine::GameObject* go = gameObject();
    m_hide = GameObjectHelper::DelayCall(go, _duration, [go] { go->SetActive(false); });
}
