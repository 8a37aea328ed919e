/*
 * Empties each event of the hub. An event added to State needs its own line here, or its listeners
 * outlive the reset.
 */
#include "gameplay/EventHanlder.h"

void EventHanlder::ClearAll() {
    onLevelChanged().Clear();
    onStaminaChanged().Clear();
    onGemChanged().Clear();
    onExpChanged().Clear();
    onBgChanged().Clear();
    onSelectedButton().Clear();
    onClick().Clear();
    onReviewSong().Clear();
    onFavorites().Clear();
    onShowUIHomeEffect().Clear();
    onMusic().Clear();
    onMouseDown().Clear();
    onMouseUp().Clear();
    onGhitarSelected().Clear();
    onGhitarChanged().Clear();
    onCheckShop().Clear();
    onLifePlayerChanged().Clear();
    onUnitAdd().Clear();
}
