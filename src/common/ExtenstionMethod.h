/*
 * Gives callers named yes/no tests in place of comparisons with enumerators, plus the one
 * transition function of the tutorial. The overloads share names across enumerations, so the
 * argument's type picks the test: the same IsGem call asks about an unlock method or about an
 * obstacle bonus. Everything is constexpr and depends on the argument alone, so calls can be made
 * in any order and in constant expressions.
 */
#pragma once

#include "content/SongState.h"
#include "content/UnlockByType.h"
#include "gameplay/GameConfig.h"
#include "gameplay/ObstacleBonusType.h"
#include "gameplay/TutorialType.h"
#include "ui/ButtonType.h"
#include "ui/GhitarItemState.h"
#include "ui/PageType.h"

// One-line tests on the game's enumerations, e.g. ExtenstionMethod::IsShop(type).
// Static; no state.
class ExtenstionMethod {
public:
    static constexpr bool IsLock(GhitarItemState s) { return s == GhitarItemState::Lock; }
    // Compares with Unlock, not with Unlocked, which is a separate enumerator with its own test
    // below.
    static constexpr bool IsUnLock(GhitarItemState s) { return s == GhitarItemState::Unlock; }
    static constexpr bool IsUnLocked(GhitarItemState s) { return s == GhitarItemState::Unlocked; }

    static constexpr bool IsLock(SongState s) { return s == SongState::Lock; }
    static constexpr bool IsUnLock(SongState s) { return s == SongState::Unlock; }

    static constexpr bool IsFree(UnlockByType t) { return t == UnlockByType::Free; }
    static constexpr bool IsWatchVideo(UnlockByType t) { return t == UnlockByType::WatchVideo; }
    static constexpr bool IsGem(UnlockByType t) { return t == UnlockByType::Gem; }
    static constexpr bool IsLevel(UnlockByType t) { return t == UnlockByType::Level; }

    static constexpr bool IsLeft(LineIndex l) { return l == LineIndex::LeftLine; }
    static constexpr bool IsRight(LineIndex l) { return l == LineIndex::RightLine; }
    // Works on the underlying number instead of an enumerator: a LineIndex cast from -1 counts as
    // none.
    static constexpr bool IsNone(LineIndex l) { return static_cast<int32_t>(l) == -1; }

    static constexpr bool IsPlayList(ButtonType t) { return t == ButtonType::PlayList; }
    static constexpr bool IsFavorites(ButtonType t) { return t == ButtonType::Favorites; }
    static constexpr bool IsMore(ButtonType t) { return t == ButtonType::More; }
    static constexpr bool IsShopDiamond(ButtonType t) { return t == ButtonType::ShopDiamond; }
    static constexpr bool IsShopHealth(ButtonType t) { return t == ButtonType::ShopHealth; }
    static constexpr bool IsShopCharacter(ButtonType t) { return t == ButtonType::ShopCharacter; }
    static constexpr bool IsShopStruments(ButtonType t) { return t == ButtonType::ShopInstruments; }
    // An inclusive range test on the numeric values, so it relies on the order of ButtonType: a
    // shop button numbered outside ShopDiamond to ShopInstruments is missed, and any other button
    // numbered between them counts as shop.
    static constexpr bool IsShop(ButtonType t) {
        return static_cast<int32_t>(t) >= static_cast<int32_t>(ButtonType::ShopDiamond) &&
               static_cast<int32_t>(t) <= static_cast<int32_t>(ButtonType::ShopInstruments);
    }

    static constexpr bool IsSongs(PageType t) { return t == PageType::Songs; }
    static constexpr bool IsAlbum(PageType t) { return t == PageType::Album; }
    static constexpr bool IsFavorites(PageType t) { return t == PageType::Favorites; }

    static constexpr bool IsGem(ObstacleBonusType t) { return t == ObstacleBonusType::Gem; }
    static constexpr bool IsScore(ObstacleBonusType t) { return t == ObstacleBonusType::Score; }

    // Matches the plain Tap step only; TapLeft and TapRight have their own tests.
    static constexpr bool IsTap(TutorialType t) { return t == TutorialType::Tap; }
    static constexpr bool IsDouble(TutorialType t) { return t == TutorialType::DoubleTap; }
    static constexpr bool IsHold(TutorialType t) { return t == TutorialType::Hold; }
    static constexpr bool IsTapLeft(TutorialType t) { return t == TutorialType::TapLeft; }
    static constexpr bool IsTapRight(TutorialType t) { return t == TutorialType::TapRight; }

    // The tutorial's step order: TapLeft, DoubleTap, TapRight, Tap, Hold, Finish; any
    // other value starts again at TapLeft.
    static constexpr TutorialType NextType(TutorialType t) {
        // The order is spelled out here, so renumbering TutorialType does not change it. Starting
        // from TapLeft, five calls reach Finish and a sixth falls to the default and gives TapLeft
        // again, so a caller must check for Finish before asking for the next step.
        switch (t) {
            case TutorialType::TapLeft: return TutorialType::DoubleTap;
            case TutorialType::DoubleTap: return TutorialType::TapRight;
            case TutorialType::TapRight: return TutorialType::Tap;
            case TutorialType::Tap: return TutorialType::Hold;
            case TutorialType::Hold: return TutorialType::Finish;
            default: return TutorialType::TapLeft;
        }
    }
};
