#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "progress/GhitarItemInfo.h"
#include "ui/AnimationCmp.h"
#include "ui/PageType.h"

// The character on the menu: holds the guitar in use (changed at once when a shop card
// picks another) and dances while a song preview plays, _anim1 for 5 to 8 s, then _anim2
// or _anim3 for 2 to 5 s, and so on; with no preview it plays _anim2. The guitar's look is
// the skeleton's skin named in the guitar's GhitarInfo. A scene component of the menu on
// the character's skeleton object; its pending dance step dies with it.
class CharacterUI : public engine::Component {
public:
    std::string _anim1 = "Win", _anim2 = "Idle", _anim3 = "Win2";
    float _time = 0;

    void Start() override;
    void OnDestroy() override;
    void OnReviewSong(int32_t id, PageType type, bool isOn);
    void OnGhitarChanged(GhitarItemInfoPtr info);

    bool IsIdle() const { return _isIdle; }
    const AnimationCmp& Animation() const { return m_animation; }
    // The wait before the next dance step (tests).
    float NextStepSec() const { return _time; }

private:
    void Dance();
    engine::SkeletonAnimation* Skeleton() const;

    bool _isIdle = false;
    bool m_subscribed = false;
    AnimationCmp m_animation;
};
