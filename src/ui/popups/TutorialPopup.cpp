/*
 * Closes the how-to-play popup and, if the tutorial was not yet done, marks it and starts play.
 */
#include "ui/popups/TutorialPopup.h"

#include "engine/core/Time.h"
#include "gameplay/GameManager.h"
#include "progress/UserDataHelper.h"

void TutorialPopup::OnClose() {
    if (IsClosing()) return;
    TutorialData& tutorial = UserDataHelper::Tutorial();
    if (!tutorial.IsDone()) {
        tutorial.SetIsShow(true);
        // Comes before PlayGame, so the level starts at normal speed.
        engine::Time::SetTimeScale(1);
        if (GameManager* game = GameManager::Instance()) game->PlayGame();
    }
    _transitionSequence.PlayBackwards();
}
