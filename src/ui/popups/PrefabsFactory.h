/*
 * Holds templates as public fields that setup code fills and consumers read through const
 * accessors. PopupHelper takes its popup templates from here and passes them to MakePopup, which
 * looks for the matching component on the object it makes. The accessors hand out references to
 * the fields themselves, so refilling a field also changes what an already held reference gives.
 */
#pragma once

#include "engine/core/Prefab.h"
#include "services/SingletonScriptableObject.h"

// The registry of object templates that popups and gameplay effects are made from: a
// data asset filled by the app's template setup and reached as a singleton. An empty
// template makes nothing. Owned by the app for the whole run.
class PrefabsFactory : public SingletonScriptableObject<PrefabsFactory> {
public:
    engine::Prefab _songInfoUI;
    // The template must carry a SettingPopup component, since MakePopup returns null when the
    // component it asks for is not on the object. The same goes for the other popup templates and
    // their types.
    engine::Prefab _settingPopup;
    engine::Prefab _calibrationPopup;
    engine::Prefab _controlsPopup;
    engine::Prefab _levelUpPopup;
    engine::Prefab _completePopup;
    engine::Prefab _shopPopup;
    // PopupHelper does not read this one: its CreateAchievementPopup opens a notification instead.
    engine::Prefab _archivementPopup;
    engine::Prefab _noticationPopup;
    engine::Prefab _pausePopup;
    engine::Prefab _rewardPopup;
    engine::Prefab _giftPopup;
    engine::Prefab _tutorialPopup;
    // Made as a plain object by PopupHelper::LoadingAnimAds, so it needs no Popup component and
    // plays no opening animation.
    engine::Prefab _loadingAnimAds;
    engine::Prefab _revivePopup;
    engine::Prefab _loadingPopup;
    engine::Prefab _effectGetRewardGem;
    engine::Prefab _starEffectUI;
    engine::Prefab _perfectEffect;
    engine::Prefab _effectDoublleHit;
    engine::Prefab _effectHold;
    engine::Prefab _fxLife;
    engine::Prefab _fxTrailLeft;
    engine::Prefab _fxTrailRight;
    engine::Prefab _enemyBonusGem;
    engine::Prefab _enemyBonusScore;
    engine::Prefab _fxHitEnemyBonusGem;
    engine::Prefab _fxHitEnemyBonusScore;
    engine::Prefab _ghitarItem;
    engine::Prefab _fxPickItem;
    engine::Prefab _fxPowerFull;
    engine::Prefab _fxPowerLoop;
    engine::Prefab _fxPowerAttack;
    engine::Prefab _fxEnemyExpolosion;
    engine::Prefab _powerBullet;
    // Fill both variants of a side: with one left empty, about half the draws would give a
    // template that makes nothing.
    engine::Prefab _enemyTapNewLeft1, _enemyTapNewLeft2;
    engine::Prefab _enemyTapNewRight1, _enemyTapNewRight2;

    const engine::Prefab& SongInfoUI() const { return _songInfoUI; }
    // Inside this class the accessor's name hides the popup class of the same name, so write
    // "class SettingPopup" if the type is ever needed here. This holds for the other accessors
    // that share a popup's name.
    const engine::Prefab& SettingPopup() const { return _settingPopup; }
    const engine::Prefab& CalibrationPopup() const { return _calibrationPopup; }
    const engine::Prefab& ControlsPopup() const { return _controlsPopup; }
    const engine::Prefab& LevelUpPopup() const { return _levelUpPopup; }
    const engine::Prefab& CompletePopup() const { return _completePopup; }
    const engine::Prefab& ShopPopup() const { return _shopPopup; }
    const engine::Prefab& ArchivementPopup() const { return _archivementPopup; }
    const engine::Prefab& NoticationPopup() const { return _noticationPopup; }
    const engine::Prefab& PausePopup() const { return _pausePopup; }
    const engine::Prefab& RewardPopup() const { return _rewardPopup; }
    // Feeds PopupHelper::CreateGiftDailyPopup, so the component expected on the template is
    // GiftDailyPopup.
    const engine::Prefab& GiftPopup() const { return _giftPopup; }
    const engine::Prefab& TutorialPopup() const { return _tutorialPopup; }
    const engine::Prefab& LoadingAnimAds() const { return _loadingAnimAds; }
    const engine::Prefab& RevivePopup() const { return _revivePopup; }
    const engine::Prefab& LoadingPopup() const { return _loadingPopup; }
    const engine::Prefab& EffectGetRewardGem() const { return _effectGetRewardGem; }
    const engine::Prefab& StarEffectUI() const { return _starEffectUI; }
    const engine::Prefab& PerfectEffect() const { return _perfectEffect; }
    // The field behind this accessor is spelled differently, _effectDoublleHit; search for both
    // spellings when changing it.
    const engine::Prefab& EffectDoubleHit() const { return _effectDoublleHit; }
    const engine::Prefab& EffectHold() const { return _effectHold; }
    const engine::Prefab& FxLife() const { return _fxLife; }
    const engine::Prefab& FxTrailLeft() const { return _fxTrailLeft; }
    const engine::Prefab& FxTrailRight() const { return _fxTrailRight; }
    const engine::Prefab& EnemyBonusGem() const { return _enemyBonusGem; }
    const engine::Prefab& EnemyBonusScore() const { return _enemyBonusScore; }
    const engine::Prefab& FxHitEnemyBonusGem() const { return _fxHitEnemyBonusGem; }
    const engine::Prefab& FxHitEnemyBonusScore() const { return _fxHitEnemyBonusScore; }
    const engine::Prefab& GhitarItem() const { return _ghitarItem; }
    const engine::Prefab& FxPickItem() const { return _fxPickItem; }
    const engine::Prefab& FxPowerFull() const { return _fxPowerFull; }
    const engine::Prefab& FxPowerLoop() const { return _fxPowerLoop; }
    const engine::Prefab& FxPowerAttack() const { return _fxPowerAttack; }
    const engine::Prefab& FxEnemyExpolosion() const { return _fxEnemyExpolosion; }
    const engine::Prefab& PowerBullet() const { return _powerBullet; }
    // One of the two variants, drawn evenly: 1 gives the first, 0 the second.
    const engine::Prefab& GetEnemyTapLeftNew() const;
    // Draws independently of the left side, so a pair of calls can give any mix of first and
    // second variants.
    const engine::Prefab& GetEnemyTapRightNew() const;
};
