/*
 * Fills the result screen from GameManager and the current song's record, then runs its animation
 * and ads on timers. InitPopup settles the level first, since the texts, the stars and the
 * statistics are read afterwards. Delayed calls hang on one helper object, so a button can cancel
 * the pending ones together. Callbacks that may outlive the popup hold a Ref and check it when
 * they run. Replay and home both cancel the timers and close the popup; the other buttons leave it
 * open.
 */
#include "ui/popups/CompletePopup.h"

#include <string>

#include "content/SongsFactory.h"
#include "common/GameObjectHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/routine/Routine.h"
#include "ui/menu/SongNewUI.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/EventHanlder.h"
#include "gameplay/GameConfig.h"
#include "gameplay/GameManager.h"
#include "gameplay/GlobalManager.h"
#include "gameplay/MusicManager.h"
#include "progress/GameDataManager.h"
#include "progress/UserDataHelper.h"
#include "services/AdHelper.h"
#include "services/AnalyticService.h"
#include "ui/SoundManager.h"
#include "ui/TransitionManager.h"
#include "ui/effects/EffectTweens.h"
#include "ui/popups/NotificationTexts.h"
#include "ui/popups/PopupHelper.h"
#include "ui/popups/PopupKit.h"
#include "ui/popups/PrefabsFactory.h"
#include "ui/popups/ResultStatsUI.h"

namespace {
void PlaySound(const char* name) {
    if (GlobalManager* global = GlobalManager::Instance())
        if (SoundManager* sound = global->Sound()) sound->PlaySoundEffect(name);
}

void SetText(const engine::Ref<engine::Text>& ref, const std::string& text) {
    if (engine::Text* t = ref.Get()) t->SetText(text);
}

// Appended rather than added: GCC 12 warns falsely on a short literal plus to_string.
std::string Prefixed(const char* prefix, int value) {
    std::string text(prefix);
    return text.append(std::to_string(value));
}

void SetScale(engine::GameObject* go, float s) {
    if (go) GameObjectHelper::SetScaleXY(go->transform(), s);
}

// Dereferences the object without a check, unlike SetScale, so callers test for null first.
engine::Tween ScaleTo(engine::GameObject* go, float s, float sec) {
    return engine::Tweens::Scale(go->transform(), engine::Vector3{s, s, 1.f}, sec).SetEase(engine::Ease::OutBack);
}

// The star sounds stand apart from the star tweens: cancelling the tweens leaves a sound
// already on its way.
engine::Routine StarSound(float delaySec, const char* name) {
    // Only the pointer to the name is kept across the wait, so the string has to outlive it; the
    // callers pass literals.
    co_await engine::WaitForSeconds(delaySec);
    PlaySound(name);
}
}  // namespace

engine::GameObject* CompletePopup::Delays() {
    // Made on first use, and again if the earlier object is gone. As a child of the popup it
    // shares the popup's lifetime.
    if (!m_delays) m_delays = engine::SceneManager::CreateGameObject("Delays", transform());
    return m_delays.Get();
}

void CompletePopup::InitPopup() {
    Popup::InitPopup();
    if (engine::GameObject* x2 = _btnRewardX2.Get()) x2->SetActive(true);
    GameManager* gm = GameManager::Instance();
    // Has to come before the texts below, which show the score, best score and rewards as they
    // stand after this call.
    if (gm) gm->UpdateData();
    // Shrunk to nothing so that RevealButtons can grow them to full size; empty references are
    // skipped by SetScale.
    for (auto* go : {_homeBtn.Get(), _restartBtn.Get(), _favoritesBtn.Get(), _songNew.Get()}) SetScale(go, 0.f);
    const SongInfoPtr& song = GameDataManager::SongInfoCurrent();
    SetText(_tmpScore, std::to_string(gm ? gm->Score() : 0));
    SetText(_tmpBestScore, Prefixed("Best : ", song ? song->bestScore : 0));
    SetText(_tmpNameSong, song ? song->name : std::string());
    EventHanlder::OnUnitAdd(-GameConfig::PowerMax);
    PrepareStars();
    if (gm) {
        SetText(_tmpGemReward, Prefixed("+", gm->GemReward()));
        SetText(_tmpExpReward, Prefixed("+", gm->ExpReward()));
        if (ResultStatsUI* stats = _resultStats.Get()) stats->Show(gm->m_stats, song.get());
    }
    FillSongNew();
    RevealButtons();
    // The timer is started only for an active popup. When it fires 30 s later the popup may be
    // gone, hence the Ref instead of a bare this.
    if (gameObject()->activeInHierarchy())
        GameObjectHelper::DelayCall(Delays(), kInterstitialDelaySec, [self = engine::Ref<CompletePopup>(this)] {
            if (CompletePopup* p = self.Get()) p->ShowInterstitial();
        });
}

void CompletePopup::FillSongNew() {
    SongNewUI* card = _songNew ? _songNew->GetComponent<SongNewUI>() : nullptr;
    SongsFactory* songs = SongsFactory::Instance();
    SongConfig* next = songs ? songs->GetNextSong(GameDataManager::IdSongReviewCurrent()) : nullptr;
    if (!card || !next) return;
    // The card shows a record built on the spot, with best score and stars at 0, locked and not a
    // favourite. Nothing is written to the player's data here.
    card->Construct(next, std::make_shared<SongInfo>(next->ID(), next->SongName(), 0, 0, SongState::Lock, false));
}

void CompletePopup::PrepareStars() {
    const GameManager* gm = GameManager::Instance();
    // Without a GameManager the count is 0 and the whole row is hidden.
    const int stars = gm ? gm->Star() : 0;
    for (size_t i = 0; i < _listStar.size(); ++i) {
        engine::Image* star = _listStar[i].Get();
        if (!star) continue;
        GameObjectHelper::SetAlpha(star, 0.f);
        // Earned stars wait transparent and ten times too large, so PlayStars can shrink them into
        // place while they fade in.
        SetScale(star->gameObject(), 10.f);
        // With 2 stars, indexes 0 and 1 are switched on and index 2 is switched off.
        star->gameObject()->SetActive(static_cast<int>(i) < stars);
    }
    GameObjectHelper::DelayCall(Delays(), kStarsDelaySec, [self = engine::Ref<CompletePopup>(this)] {
        if (CompletePopup* p = self.Get()) p->PlayStars();
    });
}

void CompletePopup::PlayStars() {
    const GameManager* gm = GameManager::Instance();
    const int stars = gm ? gm->Star() : 0;
    static constexpr const char* kSounds[] = {"CompleteStar1", "CompleteStar2", "CompleteStar3"};
    // Bounded by the list as well as the count, so a popup with fewer star images does not read
    // past its end.
    for (int i = 0; i < stars && i < static_cast<int>(_listStar.size()); ++i) {
        // Stars start at 0, 0.3 and 0.6 s. Each tween takes 0.25 s, so one star lands before the
        // next begins.
        const float delay = static_cast<float>(i) * kStarStepSec;
        // There are only three sounds; a star beyond the third would still animate, but silently.
        if (i < 3) StartCoroutine(StarSound(delay, kSounds[i]));
        // Captures a copy of the star's Ref, since the image can be destroyed during the delay or
        // before the tween completes.
        GameObjectHelper::DelayCall(Delays(), delay, [star = _listStar[i]] {
            engine::Image* image = star.Get();
            if (!image) return;
            EffectTweens::ColorOf(image, engine::Color::white(), kStarTweenSec).SetEase(engine::Ease::OutBack);
            // The burst effect is created only once the star has landed, as a child of the star.
            ScaleTo(image->gameObject(), 1.f, kStarTweenSec).OnComplete([star] {
                engine::Image* done = star.Get();
                PrefabsFactory* factory = PrefabsFactory::Instance();
                if (done && factory) GameObjectHelper::CreateUI(factory->StarEffectUI(), done->transform());
            });
        });
    }
    RevealButtons();
}

void CompletePopup::RevealButtons() {
    UpdateFavoriteIcon();
    engine::Sequence seq = engine::Tweens::NewSequence();
    bool first = true;
    for (auto* go : {_homeBtn.Get(), _favoritesBtn.Get()}) {
        if (!go) continue;
        // The first button present opens the step and a later one joins it, so the two grow
        // together. If home is empty, favourites takes its place as the opener.
        if (first)
            seq.Append(ScaleTo(go, 1.f, kButtonTweenSec));
        else
            seq.Join(ScaleTo(go, 1.f, kButtonTweenSec));
        first = false;
    }
    // Appended one after another: restart grows from 0.25 s to 0.5 s and the song card from 0.5 s
    // to 0.75 s.
    for (auto* go : {_restartBtn.Get(), _songNew.Get()})
        if (go) seq.Append(ScaleTo(go, 1.f, kButtonTweenSec));
}

void CompletePopup::UpdateFavoriteIcon() {
    engine::Image* icon = _favoritesIcon.Get();
    if (!icon) return;
    const SongInfoPtr& song = GameDataManager::SongInfoCurrent();
    const bool on = song && song->isFavorites;
    icon->SetColor(on ? PopupKit::kHot : engine::Color{1.f, 1.f, 1.f, 0.35f});
}

engine::GameObject* CompletePopup::ShowLoadingAnim() {
    engine::GameObject* anim = _loadingAnim.Get();
    // The indicator is kept and reused between ads; a new one is made only if it is absent or
    // already being destroyed.
    if (!anim || anim->IsDestroying()) {
        anim = PopupHelper::LoadingAnimAds(transform());
        _loadingAnim = anim;
    }
    if (anim) anim->SetActive(true);
    return anim;
}

void CompletePopup::HideLoadingAnim() {
    if (engine::GameObject* anim = _loadingAnim.Get()) anim->SetActive(false);
}

void CompletePopup::ShowInterstitial() {
    ShowLoadingAnim();
    // Serves both outcomes of the ad: whether it was shown or failed, only the indicator has to
    // go.
    auto hide = [self = engine::Ref<CompletePopup>(this)] {
        if (CompletePopup* p = self.Get()) p->HideLoadingAnim();
    };
    AdHelper::ShowInterstitial(hide, hide, ClickShowAdsType::IntertitialAds);
}

void CompletePopup::OnX2Reward() {
    PlaySound("buttonDefault");
    ShowLoadingAnim();
    // Cancels the waiting interstitial so that it does not appear on top of or after the video.
    // Star calls that have not fired yet are dropped too.
    GameObjectHelper::KillTweens(Delays());
    engine::Ref<CompletePopup> self(this);
    AdHelper::ShowRewardVideo(
        RewardType::MultiplyRewards,
        [self] {
            CompletePopup* p = self.Get();
            if (!p) return;
            p->HideLoadingAnim();
            if (GameManager* gm = GameManager::Instance()) {
                const SongInfoPtr& song = GameDataManager::SongInfoCurrent();
                // Falls back to the manager's level when there is no current song.
                gm->UpdateReward(song ? song->Id : gm->Level(), gm->Star());
            }
            // Hidden once the reward is given, so this popup pays it a single time. After a failed
            // video the button stays for another try.
            if (engine::GameObject* x2 = p->_btnRewardX2.Get()) x2->SetActive(false);
        },
        [self] {
            CompletePopup* p = self.Get();
            if (!p) return;
            p->HideLoadingAnim();
            PopupHelper::CreateNoticationPopup(p->transform(), NotificationTexts::AdsFail);
        });
}

void CompletePopup::OnFavorites() {
    PlaySound("buttonDefault");
    // A reference to the shared current-song pointer, so the assignment below changes it for
    // everyone who reads it.
    SongInfoPtr& current = GameDataManager::SongInfoCurrent();
    if (!current) return;
    UserData& user = UserDataHelper::UserData();
    // A new record with only the favourite flag flipped; the current one is left untouched. It is
    // stored first and then read back, so the current song is the entry the player's data holds.
    auto entry = std::make_shared<SongInfo>(current->Id, current->name, current->bestScore, current->star,
                                            current->state, !current->isFavorites);
    user.AddOrUpdateSong(entry);
    current = user.GetSongInfo(entry->Id);
    UpdateFavoriteIcon();
}

void CompletePopup::OnReplay() {
    PlaySound("buttonDefault");
    // Timers go first, or the interstitial could still fire over the restarted level while the
    // popup is closing.
    GameObjectHelper::KillTweens(Delays());
    OnClickPopupBackground();
    const std::string& oldSong = GameDataManager::OldSong();
    const std::string& newSong = GameDataManager::NewSong();
    // If both names are "A" the event is "A_replay_old_song"; if the new one is "B" it is
    // "B_replay_new_song".
    const std::string event = newSong == oldSong ? oldSong + "_replay_old_song" : newSong + "_replay_new_song";
    AnalyticService::Instance()->LogEvent(event, std::nullopt, ANALYTIC_MODULE::ALL_EXCLUDE_APPSFLYER);
    if (GameManager* gm = GameManager::Instance()) gm->RestartGame();
}

void CompletePopup::OnHome() {
    if (GlobalManager* global = GlobalManager::Instance())
        if (MusicManager* music = global->Music()) music->StopMusic();
    GameObjectHelper::KillTweens(Delays());
    TransitionManager::LoadMainMenuSnece();
    PlaySound("buttonDefault");
    OnClickPopupBackground();
}

void CompletePopup::OnAddGem() {
    PlaySound("buttonDefault");
    PopupHelper::CreateShopPopup(transform());
}

// Stamina has no screen of its own here: the button opens the same shop as the gem button.
void CompletePopup::OnAddStamina() { OnAddGem(); }
