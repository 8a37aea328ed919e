/*
 * Links the character's skeleton to two events: a guitar change swaps its skin, and a song preview
 * starts or ends a dance. Dance plays one animation and schedules itself again after a random
 * wait, so a single pending call carries the whole chain. _isIdle tells which half of the
 * alternation is playing.
 */
#include "ui/CharacterUI.h"

#include <random>

#include "common/GameObjectHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "gameplay/EventHanlder.h"
#include "progress/UserDataHelper.h"
#include "ui/SpritesFactory.h"

namespace {
// The generator is kept in the current world's storage rather than in a global variable.
struct DanceRandom {
    std::mt19937 rng{std::random_device{}()};
};
std::mt19937& Rng() { return engine::CurrentWorld().Get<DanceRandom>().rng; }
}  // namespace

engine::SkeletonAnimation* CharacterUI::Skeleton() const {
    return gameObject()->GetComponent<engine::SkeletonAnimation>();
}

void CharacterUI::Start() {
    m_animation.Construct(Skeleton());
    EventHanlder::onReviewSong().Add(this, &CharacterUI::OnReviewSong);
    EventHanlder::onGhitarChanged().Add(this, &CharacterUI::OnGhitarChanged);
    m_subscribed = true;
    // The event reports only changes, so the guitar already in use is applied by hand.
    OnGhitarChanged(UserDataHelper::UserData().GetGhitarUsing());
    _isIdle = false;
    m_animation.PlayAnimation(_anim2, true, 1);
}

void CharacterUI::OnDestroy() {
    // Without a completed Start there are no handlers to remove.
    if (!m_subscribed) return;
    EventHanlder::onReviewSong().Remove(this, &CharacterUI::OnReviewSong);
    EventHanlder::onGhitarChanged().Remove(this, &CharacterUI::OnGhitarChanged);
}

void CharacterUI::OnGhitarChanged(GhitarItemInfoPtr info) {
    const SpritesFactory* sprites = SpritesFactory::Instance();
    const GhitarInfo* look = sprites ? sprites->GetGhitarInfoToItem(info) : nullptr;
    engine::SkeletonAnimation* skeleton = Skeleton();
    // A guitar without a look keeps the one shown.
    if (look && skeleton && !look->Skin().empty()) skeleton->SetSkin(look->Skin());
}

void CharacterUI::OnReviewSong(int32_t, PageType, bool isOn) {
    // Drops the pending step first; otherwise dancing would resume after the preview ended, or a
    // second preview would run two chains at once.
    GameObjectHelper::KillTweens(gameObject());
    if (isOn)
        Dance();
    else
        m_animation.PlayAnimation(_anim2, true, 1);
}

void CharacterUI::Dance() {
    std::string next = _anim1;
    // From false, _anim1 plays and the flag becomes true; the next call picks _anim3 or _anim2
    // with even odds and sets it back.
    if (_isIdle) next = std::uniform_int_distribution<int>(0, 1)(Rng()) == 0 ? _anim3 : _anim2;
    _isIdle = !_isIdle;
    m_animation.PlayAnimation(next, true, 1);
    // The flag has already flipped here, so true means _anim1 was just started and gets the longer
    // wait.
    _time = _isIdle ? std::uniform_real_distribution<float>(5, 8)(Rng())
                    : std::uniform_real_distribution<float>(2, 5)(Rng());
    engine::Ref<CharacterUI> self(this);
    GameObjectHelper::DelayCall(gameObject(), _time, [self] {
        if (CharacterUI* c = self.Get()) c->Dance();
    });
}
