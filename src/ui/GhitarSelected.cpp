#include "ui/GhitarSelected.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/EventHanlder.h"

// Subscribed from Awake: the page's start-up may select a card before this marker starts.
void GhitarSelected::Awake() { EventHanlder::onGhitarSelected().Add(this, &GhitarSelected::OnGhitarSelected); }

void GhitarSelected::OnDestroy() { EventHanlder::onGhitarSelected().Remove(this, &GhitarSelected::OnGhitarSelected); }

void GhitarSelected::OnGhitarSelected(engine::Transform* card) {
    if (!card) return;
    gameObject()->SetActive(true);
    transform()->SetParent(card, false);
    transform()->SetAsFirstSibling();
    transform()->SetLocalScale({1, 1, 1});
    // On a UI object the anchored position is the local position the layout keeps.
    if (auto* rect = gameObject()->GetComponent<engine::RectTransform>())
        rect->SetAnchoredPosition3D({1, 1, 1});
    else
        transform()->SetLocalPosition({1, 1, 1});
}
