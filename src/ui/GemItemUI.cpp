/*
 * Fills one gem pack entry from its config and, for video packs, turns a click into an unlock
 * request whose callback opens the reward popup.
 */
#include "ui/GemItemUI.h"

#include "content/Manager.h"
#include "engine/ui/Canvas.h"
#include "progress/GameDataManager.h"
#include "ui/popups/PopupHelper.h"

void GemItemUI::Construct(const GemItemConfig& config) {
    _config = config;
    if (engine::Text* name = _nameTmp.Get()) name->SetText(config.namePackage);
    if (engine::Text* description = _descriptionTmp.Get()) description->SetText(config.description);
    if (engine::GameObject* video = _btnVideo.Get()) video->SetActive(config.unlockType == UnlockByType::WatchVideo);
}

void GemItemUI::OnClick() {
    if (_config.unlockType != UnlockByType::WatchVideo) return;
    // Copied by value so the callback doesn't need this entry, which may be gone by then; the
    // canvas is likewise looked up only when it runs.
    const int32_t gems = _config.gemReward;
    Manager::OnUnlockSong(UnlockByType::WatchVideo, 0, [gems] {
        engine::Canvas* canvas = GameDataManager::MainCanvas().Get();
        PopupHelper::CreateRewardPopup(canvas ? canvas->transform() : nullptr, gems);
    });
}
