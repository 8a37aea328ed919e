#pragma once

#include <cstdint>

#include "common/MulticastEvent.h"
#include "engine/core/Math.h"
#include "gameplay/GameConfig.h"
#include "progress/GhitarItemInfo.h"
#include "progress/SongInfo.h"
#include "ui/ButtonType.h"
#include "ui/PageType.h"

namespace engine {
class Transform;
}

// The application-wide event hub: raisers and listeners meet here and never hold each
// other. Listeners subscribe when created or started and unsubscribe when destroyed, e.g.
//   EventHanlder::onGemChanged.Add(this, &GemText::OnGemChanged);     // in Start
//   EventHanlder::onGemChanged.Remove(this, &GemText::OnGemChanged);  // in OnDestroy
//   EventHanlder::OnGemChanged(gem);                                  // the raiser
// Static and main-thread only for raising; every event starts with its empty handler.
class EventHanlder {
public:
    static constinit inline MulticastEvent<int32_t> onLevelChanged;
    static constinit inline MulticastEvent<int32_t> onStaminaChanged;
    static constinit inline MulticastEvent<int32_t> onGemChanged;
    static constinit inline MulticastEvent<int32_t> onExpChanged;
    static constinit inline MulticastEvent<int32_t> onBgChanged;
    static constinit inline MulticastEvent<engine::Vector3, bool> onSelectedButton;
    static constinit inline MulticastEvent<ButtonType> onClick;
    static constinit inline MulticastEvent<int32_t, PageType, bool> onReviewSong;
    static constinit inline MulticastEvent<SongInfoPtr> onFavorites;
    static constinit inline MulticastEvent<bool> onShowUIHomeEffect;
    static constinit inline MulticastEvent<bool> onMusic;
    static constinit inline MulticastEvent<LineIndex> onMouseDown;
    static constinit inline MulticastEvent<LineIndex> onMouseUp;
    // The card's transform; valid for the duration of the call (keep an engine::Ref).
    static constinit inline MulticastEvent<engine::Transform*> onGhitarSelected;
    static constinit inline MulticastEvent<GhitarItemInfoPtr> onGhitarChanged;
    static constinit inline MulticastEvent<> onCheckShop;
    static constinit inline MulticastEvent<int32_t> onLifePlayerChanged;
    static constinit inline MulticastEvent<int32_t> onUnitAdd;

    static void OnLevelChanged(int32_t level) { onLevelChanged.Invoke(level); }
    static void OnStaminaChanged(int32_t stamina) { onStaminaChanged.Invoke(stamina); }
    static void OnGemChanged(int32_t gem) { onGemChanged.Invoke(gem); }
    static void OnExpChanged(int32_t Exp) { onExpChanged.Invoke(Exp); }
    static void OnBgChanged(int32_t bg) { onBgChanged.Invoke(bg); }
    static void OnSelectedButton(engine::Vector3 pos, bool isShop) { onSelectedButton.Invoke(pos, isShop); }
    static void OnClick(ButtonType type) { onClick.Invoke(type); }
    static void OnReviewSong(int32_t id, PageType type, bool isOn) { onReviewSong.Invoke(id, type, isOn); }
    static void OnFavorites(SongInfoPtr info) { onFavorites.Invoke(std::move(info)); }
    static void OnShowUIHomeEffect(bool isShow) { onShowUIHomeEffect.Invoke(isShow); }
    static void OnMusic(bool isOn) { onMusic.Invoke(isOn); }
    static void MouseDown(LineIndex type) { onMouseDown.Invoke(type); }
    static void MouseUp(LineIndex type) { onMouseUp.Invoke(type); }
    static void OnGhitarSelected(engine::Transform* ghitarItem) { onGhitarSelected.Invoke(ghitarItem); }
    static void OnGhitarChanged(GhitarItemInfoPtr info) { onGhitarChanged.Invoke(std::move(info)); }
    static void OnCheckShop() { onCheckShop.Invoke(); }
    static void OnLifePlayerChanged(int32_t life) { onLifePlayerChanged.Invoke(life); }
    static void OnUnitAdd(int32_t unit) { onUnitAdd.Invoke(unit); }

    // Every event back to its single empty handler (tests).
    static void ClearAll();
};
