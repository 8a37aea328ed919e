/*
 * Builds one reusable shake sequence in Start and replays it in bursts. OnPlay starts a routine
 * that calls Shake, and Shake schedules three restarts of that sequence. Start has to run before
 * the first shake, because it builds the sequence. The routine holds a plain pointer to the
 * component, so OnDestroy has to stop it.
 */
#include "ui/ButtonShake.h"

#include "common/GameObjectHelper.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"

namespace {
// Counted from OnPlay, shakes fall at 1, 2 and 3 seconds, then at 5, 6 and 7.
engine::Routine Repeat(ButtonShake* self) {
    co_await engine::WaitForSeconds(1.f);
    for (;;) {
        self->Shake();
        co_await engine::WaitForSeconds(4.f);
    }
}
}  // namespace

engine::Transform* ButtonShake::Target() { return targetTransform ? targetTransform.Get() : transform(); }

void ButtonShake::Start() {
    _button = GetComponent<engine::Button>();
    Build();
}

void ButtonShake::Build() {
    engine::Transform* t = Target();
    // The swell is relative to the scale found here, so the target should be at its resting size
    // when this runs.
    _originalScale = t->localScale();
    engine::Ref<ButtonShake> self(this);
    engine::Ref<engine::Transform> target(t);
    auto swing = engine::Tweens::Float(0, 1, duration,
                                       [self, target](float p) {
                                           ButtonShake* s = self.Get();
                                           engine::Transform* tt = target.Get();
                                           if (!s || !tt) return;
                                           s->_shakeProgress = p;
                                           engine::Vector3 e = tt->localEulerAngles();
                                           // Maps progress 0 to 1 onto -15 to 15 degrees: 0.2
                                           // gives -15 + 30 * 0.2 = -9. Five yoyo loops, an odd
                                           // number, end at +15.
                                           e.z = s->_minRotate.z + (s->_maxRotate.z - s->_minRotate.z) * p;
                                           tt->SetLocalEulerAngles(e);
                                       })
                     .SetEase(engine::Ease::Linear)
                     .SetLoops(5, engine::LoopType::Yoyo)
                     .SetTarget(t);
    // The swing takes 5 * 0.1 s and the joined swell 2 * 0.25 s, so both end together. With the
    // two turns a shake lasts 0.7 s, within the one second between restarts.
    _shakeSequence = engine::Tweens::NewSequence();
    _shakeSequence.Append(engine::Tweens::Rotate(t, -angle, duration))
        .Append(swing)
        .Join(engine::Tweens::Scale(t, _originalScale * scaleFactor, 0.25f).SetLoops(2, engine::LoopType::Yoyo))
        .Append(engine::Tweens::Rotate(t, 0, duration));
    // Kept alive after it completes so Shake can restart it, and paused below so that building it
    // doesn't play it.
    _shakeSequence.SetAutoKill(false).SetId(gameObject()).SetTarget(gameObject());
    _shakeSequence.Pause();
    engine::Vector3 e = t->localEulerAngles();
    e.z = 0;
    t->SetLocalEulerAngles(e);
}

void ButtonShake::OnPlay() {
    // Playing twice must not double the bursts.
    StopRepeating();
    m_repeat = StartCoroutine(Repeat(this));
}

void ButtonShake::OnStop() { StopRepeating(); }

void ButtonShake::Shake() {
    SetOpacity(1.f);
    engine::GameObject* go = gameObject();
    engine::Ref<ButtonShake> self(this);
    for (float at : {0.f, 1.f, 2.f})
        GameObjectHelper::DelayCall(go, at, [self] {
            if (ButtonShake* s = self.Get()) s->_shakeSequence.Restart();
        });
}

void ButtonShake::OnDestroy() {
    // Stopping the routine ends only the repetition; tweens already on the object are cleared
    // separately.
    StopRepeating();
    GameObjectHelper::KillTweens(gameObject());
}

void ButtonShake::StopRepeating() {
    if (m_repeat.IsRunning()) StopCoroutine(m_repeat);
    m_repeat = {};
}

void ButtonShake::SetOpacity(float alpha) {
    if (auto* image = GetComponent<engine::Image>()) GameObjectHelper::SetAlpha(image, alpha);
}
