#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "ui/popups/Popup.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

class ResultStatsUI;

// The end of a level: settles it through GameManager::UpdateData when it opens, shows the
// score, best score, rewards, an animated star count and how the run was played, and
// offers doubled rewards for a video, the favourite toggle, replay in place, home and the
// shop. Requests an interstitial 30 s after opening unless a button cancelled it. Lives
// until replay or home closes it, or its scene goes.
class CompletePopup : public Popup {
public:
    static constexpr float kStarsDelaySec = 0.5f;
    static constexpr float kStarStepSec = 0.3f;
    static constexpr float kStarTweenSec = 0.25f;
    static constexpr float kButtonTweenSec = 0.25f;
    static constexpr float kInterstitialDelaySec = 30.f;

    engine::Ref<engine::Text> _tmpNameSong, _tmpScore, _tmpBestScore, _tmpGemReward, _tmpExpReward;
    std::vector<engine::Ref<engine::Image>> _listStar;
    engine::Ref<engine::GameObject> _homeBtn, _restartBtn, _favoritesBtn, _btnRewardX2;
    engine::Ref<engine::Image> _favoritesIcon;
    engine::Ref<engine::GameObject> _loadingAnim;
    // The next-song card's object, revealed with the buttons; may be empty.
    engine::Ref<engine::GameObject> _songNew;
    // How the run was played (accuracy, streak, counts, timing histogram); may be empty.
    engine::Ref<ResultStatsUI> _resultStats;

    void InitPopup() override;

    // Buttons.
    void OnHome();
    void OnReplay();
    void OnFavorites();
    void OnX2Reward();
    void OnAddGem();
    void OnAddStamina();

private:
    // The song suggested next, from the player record.
    void FillSongNew();
    void PrepareStars();
    void PlayStars();
    void RevealButtons();
    void UpdateFavoriteIcon();
    void ShowInterstitial();
    engine::GameObject* ShowLoadingAnim();
    void HideLoadingAnim();
    // Holds the popup's delayed calls (stars, the interstitial), so killing them leaves the
    // open and close animation alone.
    engine::GameObject* Delays();

    engine::Ref<engine::GameObject> m_delays;
};
