/*
 * Records the opacities of the sprites below it once, then fades and restores them from that
 * record. ListSpriteRenderer and m_listAlphaOrigin run in parallel, so entry i of one belongs to
 * entry i of the other.
 */
#include "ui/BackgroundType.h"

#include "engine/core/GameObject.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SpriteRenderer.h"

void BackgroundType::Record() {
    // A second recording during a fade would take faded opacities for the original ones.
    if (m_recorded) return;
    m_recorded = true;
    if (!m_sortingGroup) m_sortingGroup = GetComponent<engine::SortingGroup>();
    ListSpriteRenderer.clear();
    m_listAlphaOrigin.clear();
    for (auto* r : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        ListSpriteRenderer.push_back(r);
        m_listAlphaOrigin.push_back(r->color().a);
    }
}

void BackgroundType::PutDown() {
    Record();
    if (auto* g = m_sortingGroup.Get()) {
        g->SetSortingOrder(0);
        // Undoes a cached fade; the loop below undoes a fade made renderer by renderer.
        g->SetAlpha(1);
    }
    for (size_t i = 0; i < ListSpriteRenderer.size(); ++i)
        if (auto* r = ListSpriteRenderer[i].Get()) r->SetColor(r->color().WithAlpha(m_listAlphaOrigin[i]));
    gameObject()->SetActive(true);
}

void BackgroundType::Raise() {
    if (auto* g = m_sortingGroup.Get()) g->SetSortingOrder(1);
}

void BackgroundType::SetAlphaFactor(float factor) {
    // A cached group fades as one picture; its renderers keep their own opacity.
    if (auto* g = m_sortingGroup.Get(); g && g->drawCached()) {
        g->SetAlpha(factor);
        return;
    }
    // Scales the recorded opacity, not the present one, so steps don't compound: 0.8 at factor 0.5
    // gives 0.4 however often it is set.
    for (size_t i = 0; i < ListSpriteRenderer.size(); ++i)
        if (auto* r = ListSpriteRenderer[i].Get()) r->SetColor(r->color().WithAlpha(m_listAlphaOrigin[i] * factor));
}
