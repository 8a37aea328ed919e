/*
 * Gives each application event three parts: a field in State, an accessor that returns it for
 * subscribing, and a static raiser that invokes it with the arguments. S() fetches State from the
 * current world, so listeners added in one world are not called by a raise in another. A new event
 * needs all three parts and a line in ClearAll.
 */
#pragma once

#include <cstdint>

#include "common/MulticastEvent.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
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
//   EventHanlder::onGemChanged().Add(this, &GemText::OnGemChanged);     // in Start
//   EventHanlder::onGemChanged().Remove(this, &GemText::OnGemChanged);  // in OnDestroy
//   EventHanlder::OnGemChanged(gem);                                  // the raiser
// Kept in the world and main-thread only for raising; every event starts with its empty
// handler.
class EventHanlder {
public:
    // The accessors return a reference to the stored event, not a copy, so Add and Remove act on
    // the same list that the raisers invoke.
    static MulticastEvent<int32_t>& onLevelChanged() { return S().onLevelChanged; }
    static MulticastEvent<int32_t>& onStaminaChanged() { return S().onStaminaChanged; }
    static MulticastEvent<int32_t>& onGemChanged() { return S().onGemChanged; }
    static MulticastEvent<int32_t>& onExpChanged() { return S().onExpChanged; }
    static MulticastEvent<int32_t>& onBgChanged() { return S().onBgChanged; }
    static MulticastEvent<engine::Vector3, bool>& onSelectedButton() { return S().onSelectedButton; }
    static MulticastEvent<ButtonType>& onClick() { return S().onClick; }
    static MulticastEvent<int32_t, PageType, bool>& onReviewSong() { return S().onReviewSong; }
    static MulticastEvent<SongInfoPtr>& onFavorites() { return S().onFavorites; }
    static MulticastEvent<bool>& onShowUIHomeEffect() { return S().onShowUIHomeEffect; }
    static MulticastEvent<bool>& onMusic() { return S().onMusic; }
    // Carries the pressed lane. GameManager subscribes in Awake and judges the press inside this
    // call, so score, life and obstacle lists may have changed when the raiser returns.
    static MulticastEvent<LineIndex>& onMouseDown() { return S().onMouseDown; }
    static MulticastEvent<LineIndex>& onMouseUp() { return S().onMouseUp; }
    // The card's transform; valid for the duration of the call (keep an engine::Ref).
    static MulticastEvent<engine::Transform*>& onGhitarSelected() { return S().onGhitarSelected; }
    static MulticastEvent<GhitarItemInfoPtr>& onGhitarChanged() { return S().onGhitarChanged; }
    static MulticastEvent<>& onCheckShop() { return S().onCheckShop; }
    // Carries the new number of lives, not the difference. GameManager raises it when the number
    // changes, so a restart with full lives sends nothing.
    static MulticastEvent<int32_t>& onLifePlayerChanged() { return S().onLifePlayerChanged; }
    // Carries a change, not a total: hits send 2, 10 or 12, and a level's start or completion
    // sends -450, enough to take away a full meter.
    static MulticastEvent<int32_t>& onUnitAdd() { return S().onUnitAdd; }

    static void OnLevelChanged(int32_t level) { onLevelChanged().Invoke(level); }
    static void OnStaminaChanged(int32_t stamina) { onStaminaChanged().Invoke(stamina); }
    static void OnGemChanged(int32_t gem) { onGemChanged().Invoke(gem); }
    static void OnExpChanged(int32_t Exp) { onExpChanged().Invoke(Exp); }
    static void OnBgChanged(int32_t bg) { onBgChanged().Invoke(bg); }
    static void OnSelectedButton(engine::Vector3 pos, bool isShop) { onSelectedButton().Invoke(pos, isShop); }
    static void OnClick(ButtonType type) { onClick().Invoke(type); }
    static void OnReviewSong(int32_t id, PageType type, bool isOn) { onReviewSong().Invoke(id, type, isOn); }
    // The pointer is taken by value and moved on, so passing it through costs no extra reference
    // count.
    static void OnFavorites(SongInfoPtr info) { onFavorites().Invoke(std::move(info)); }
    static void OnShowUIHomeEffect(bool isShow) { onShowUIHomeEffect().Invoke(isShow); }
    static void OnMusic(bool isOn) { onMusic().Invoke(isOn); }
    static void MouseDown(LineIndex type) { onMouseDown().Invoke(type); }
    static void MouseUp(LineIndex type) { onMouseUp().Invoke(type); }
    static void OnGhitarSelected(engine::Transform* ghitarItem) { onGhitarSelected().Invoke(ghitarItem); }
    static void OnGhitarChanged(GhitarItemInfoPtr info) { onGhitarChanged().Invoke(std::move(info)); }
    static void OnCheckShop() { onCheckShop().Invoke(); }
    static void OnLifePlayerChanged(int32_t life) { onLifePlayerChanged().Invoke(life); }
    static void OnUnitAdd(int32_t unit) { onUnitAdd().Invoke(unit); }

    // Every event back to its single empty handler (tests).
    static void ClearAll();

private:
    // One field per event, with the same argument types as its accessor; a mismatch between the
    // two does not compile.
    struct State {
        MulticastEvent<int32_t> onLevelChanged;
        MulticastEvent<int32_t> onStaminaChanged;
        MulticastEvent<int32_t> onGemChanged;
        MulticastEvent<int32_t> onExpChanged;
        MulticastEvent<int32_t> onBgChanged;
        MulticastEvent<engine::Vector3, bool> onSelectedButton;
        MulticastEvent<ButtonType> onClick;
        MulticastEvent<int32_t, PageType, bool> onReviewSong;
        MulticastEvent<SongInfoPtr> onFavorites;
        MulticastEvent<bool> onShowUIHomeEffect;
        MulticastEvent<bool> onMusic;
        MulticastEvent<LineIndex> onMouseDown;
        MulticastEvent<LineIndex> onMouseUp;
        MulticastEvent<engine::Transform*> onGhitarSelected;
        MulticastEvent<GhitarItemInfoPtr> onGhitarChanged;
        MulticastEvent<> onCheckShop;
        MulticastEvent<int32_t> onLifePlayerChanged;
        MulticastEvent<int32_t> onUnitAdd;
    };
    // Looked up at each call and not cached in a static, because the current world can differ from
    // one call to the next.
    static State& S() { return engine::CurrentWorld().Get<State>(); }
};
