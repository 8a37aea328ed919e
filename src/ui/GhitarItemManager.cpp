/*
 * Builds the guitar cards from their configs, and at start matches the player's stored guitars to
 * the card children by id. A match hands the stored record to the card. The guitar in use also
 * becomes the current review id and is announced through the selection event.
 */
#include "ui/GhitarItemManager.h"

#include "common/GameObjectHelper.h"
#include "gameplay/EventHanlder.h"
#include "progress/GameDataManager.h"
#include "progress/UserDataHelper.h"
#include "ui/GhitarItemUI.h"
#include "ui/popups/PrefabsFactory.h"

void GhitarItemManager::UpdateConfig() {
    PrefabsFactory* prefabs = PrefabsFactory::Instance();
    if (!prefabs) return;
    for (const GhitarItemConfig& config : _configs) {
        engine::GameObject* go = GameObjectHelper::CreateUI(prefabs->GhitarItem(), transform());
        if (GhitarItemUI* card = go ? go->GetComponent<GhitarItemUI>() : nullptr) card->ConstructConfig(config);
    }
}

void GhitarItemManager::Start() {
    _ghitarUIs.clear();
    GameObjectHelper::GetComponentChild<GhitarItemUI>(transform(),
                                                      [this](GhitarItemUI* card) { _ghitarUIs.emplace_back(card); });
    _ghitarInfos = UserDataHelper::UserData().Ghitars();
    for (const GhitarItemInfoPtr& info : _ghitarInfos) {
        if (!info) continue;
        for (auto& ref : _ghitarUIs) {
            GhitarItemUI* card = ref.Get();
            // The search goes on after a match, so cards sharing an id would all take the record.
            if (!card || card->ID() != info->Id()) continue;
            card->Construct(info);
            if (info->IsUsing()) {
                // Set before any tap, so tapping this same card later plays no pick effect.
                GameDataManager::IdSongReviewCurrent() = info->Id();
                EventHanlder::OnGhitarSelected(card->transform());
            }
        }
    }
}
