#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progress/GhitarItemInfo.h"
#include "ui/GhitarItemConfig.h"
#include "ui/GhitarItemState.h"

// One guitar card of the shop's instruments page: locked (Lock), buyable for gems or a
// video (Unlock) or owned (Unlocked). Tapping an owned card makes its guitar the one in
// use; tapping a buyable one pays through Manager::OnUnlockSong and, once paid, selects it.
// The price and the owned guitar are saved together. Lives with the shop popup.
class GhitarItemUI : public engine::Component {
public:
    GhitarItemConfig _config;
    GhitarItemState _state = GhitarItemState::Lock;
    engine::Ref<engine::Image> _avatar, _background;
    engine::Ref<engine::Text> _txtLevelUnlock, _txtGemUnlock;
    engine::Ref<engine::GameObject> _stateLock, _stateUnlockAds, _stateUnlockGem;

    int32_t ID() const { return _config._id; }
    GhitarItemState State() const { return _state; }
    bool IsUsing() const { return _isUsing; }
    const GhitarItemInfoPtr& InfoSave() const { return _infoSave; }

    // The layout tool: keeps `config` and takes the state its unlock kind starts in.
    void ConstructConfig(const GhitarItemConfig& config);
    // An owned guitar: the card takes its state and in-use flag.
    void Construct(const GhitarItemInfoPtr& info);
    // The card's button.
    void OnClick();

private:
    void UpdateState();
    void ShowMarker(engine::GameObject* marker);
    void HideMarkers();
    void Select();

    engine::Ref<engine::GameObject> _currentState, _preState;
    GhitarItemInfoPtr _infoSave;
    bool _isUsing = false;
};
