/*
 * Turns calls on a tween handle into changes to the Data that TweenManager owns. A call first
 * looks the Data up by slot and generation, so the handle of a killed tween finds nothing and the
 * call falls through. Settings mainly write fields that Step and Apply read later; controls move
 * the playhead through TweenManager::Goto and set playing and backwards. Goto and Fire can run
 * callbacks that kill the tween, so code that goes on afterwards checks that it is still alive.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"

namespace engine {

using TM = TweenManager;

namespace {
const TweenId kNoId;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* d = TM::Get(*this)) {
        d->ease = ease;
        // EaseOf prefers a custom curve, so an old one has to go or the named ease would have no
        // effect.
        d->customEase = nullptr;
    }
    return *this;
}

Tween& Tween::SetEase(EaseFunction curve) {
    if (auto* d = TM::Get(*this)) d->customEase = std::move(curve);
    return *this;
}

Tween& Tween::SetDelay(float delaySec) {
    if (auto* d = TM::Get(*this); d && !d->started) {
        // A negative, infinite or NaN delay becomes 0. delayDone is then set to match, since
        // Create marked the delay as done.
        d->delaySec = std::isfinite(delaySec) && delaySec > 0 ? delaySec : 0;
        d->elapsedDelay = 0;
        d->delayDone = d->delaySec <= 0;
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* d = TM::Get(*this)) {
        // The stored count is -1 or at least 1: other negative values become -1, and 0 becomes 1.
        d->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        d->loopType = type;
    }
    return *this;
}

Tween& Tween::SetId(TweenId id) {
    if (auto* d = TM::Get(*this)) d->id = std::move(id);
    return *this;
}

Tween& Tween::SetTarget(const Object* target) {
    if (auto* d = TM::Get(*this)) {
        d->target = target ? target->GetInstanceID() : ObjectId{};
        // For a component, link names its GameObject, so an id of either one finds the tween and
        // the loss of either one ends it.
        d->link = d->target;
        if (auto* c = dynamic_cast<const Component*>(target)) d->link = c->gameObject()->GetInstanceID();
        // A getter/setter tween writes through whatever its target owns.
        if (d->property == TM::Property::Custom) d->guard = d->target;
    }
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    if (auto* d = TM::Get(*this)) d->autoKill = autoKill;
    return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
    if (auto* d = TM::Get(*this)) d->unscaled = unscaledTime;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (auto* d = TM::Get(*this); d && !d->captured) d->relative = relative;
    return *this;
}

Tween& Tween::From() {
    if (auto* d = TM::Get(*this); d && !d->captured && !d->isSequence) {
        // Set before CaptureStart, which swaps start and end when it sees the flag. At x = 5 with
        // a given value of 0, the tween runs from 0 to 5, and writing progress 0 puts x at 0 now.
        d->from = true;
        TM::CaptureStart(*d);
        if (!TM::ApplyValue(*d, 0)) TM::KillData(m_index, true);
    }
    return *this;
}

#define ENGINE_TWEEN_CALLBACK(Name, field)                            \
    Tween& Tween::Name(std::function<void()> callback) {              \
        if (auto* d = TM::Get(*this)) d->field = std::move(callback); \
        return *this;                                                 \
    }
ENGINE_TWEEN_CALLBACK(OnStart, onStart)
ENGINE_TWEEN_CALLBACK(OnPlay, onPlay)
ENGINE_TWEEN_CALLBACK(OnPause, onPause)
ENGINE_TWEEN_CALLBACK(OnUpdate, onUpdate)
ENGINE_TWEEN_CALLBACK(OnStepComplete, onStepComplete)
ENGINE_TWEEN_CALLBACK(OnComplete, onComplete)
ENGINE_TWEEN_CALLBACK(OnRewind, onRewind)
ENGINE_TWEEN_CALLBACK(OnKill, onKill)
#undef ENGINE_TWEEN_CALLBACK

void Tween::Play() {
    auto* d = TM::Get(*this);
    if (!d || d->nested || d->playing) return;
    d->playing = true;
    // Before the start this would be too early; Startup fires OnPlay itself, after OnStart.
    if (d->started) TM::Fire(m_index, &TM::Data::onPlay);
}

void Tween::Pause() {
    auto* d = TM::Get(*this);
    if (!d || d->nested || !d->playing) return;
    d->playing = false;
    TM::Fire(m_index, &TM::Data::onPause);
}

void Tween::TogglePause() {
    auto* d = TM::Get(*this);
    if (!d) return;
    if (d->playing)
        Pause();
    else
        Play();
}

void Tween::PlayForward() {
    auto* d = TM::Get(*this);
    if (!d || d->nested) return;
    d->backwards = false;
    Play();
}

void Tween::PlayBackwards() {
    auto* d = TM::Get(*this);
    if (!d || d->nested) return;
    d->backwards = true;
    Play();
}

void Tween::Rewind(bool includeDelay) {
    auto* d = TM::Get(*this);
    if (!d || d->nested) return;
    // Read before the jump resets position. The jump runs without callbacks, so OnRewind is fired
    // separately at the end.
    const bool wasAtStart = d->position <= 0;
    if (d->started && !TM::Goto(m_index, 0, false)) return;
    d->playing = false;
    d->backwards = false;
    d->complete = false;
    if (includeDelay) {
        d->elapsedDelay = 0;
        d->delayDone = d->delaySec <= 0;
    }
    if (!wasAtStart) TM::Fire(m_index, &TM::Data::onRewind);
}

void Tween::Restart(bool includeDelay) {
    auto* d = TM::Get(*this);
    if (!d || d->nested) return;
    Rewind(includeDelay);
    if (!TM::Get(*this)) return;
    Play();
}

void Tween::Complete(bool withCallbacks) {
    auto* d = TM::Get(*this);
    if (!d || d->nested) return;
    d->delayDone = true;
    // An endless loop completes at the end of its current cycle: it becomes finite there.
    if (d->loops < 0) d->loops = static_cast<int>(std::floor(d->position / TM::EffectiveDuration(*d) + 1e-9)) + 1;
    // TotalDuration is finite by now: 2.5 cycles into an endless loop, loops has become 3 and the
    // jump goes to the end of cycle 3.
    if (!TM::Goto(m_index, TM::TotalDuration(*d), withCallbacks)) return;
    if (!TM::Alive(m_index)) return;
    d->backwards = false;
    if (d->autoKill)
        TM::KillData(m_index, false);
    else
        d->playing = false;
}

void Tween::Kill(bool complete) {
    auto* d = TM::Get(*this);
    if (!d || d->nested) return;
    if (complete) {
        Complete(true);
        // Complete kills an auto-kill tween itself, and its callbacks may do so too, hence the
        // second lookup.
        if (!TM::Get(*this)) return;
    }
    TM::KillData(m_index, false);
}

void Tween::Goto(float timeSec, bool andPlay) {
    auto* d = TM::Get(*this);
    if (!d || d->nested) return;
    d->delayDone = true;
    if (!TM::Goto(m_index, std::max(0.f, timeSec), false)) return;
    if (andPlay)
        Play();
    else
        d->playing = false;
}

bool Tween::IsActive() const { return TM::Get(*this) != nullptr; }

bool Tween::IsPlaying() const {
    auto* d = TM::Get(*this);
    return d && d->playing;
}

bool Tween::IsComplete() const {
    auto* d = TM::Get(*this);
    return d && d->complete;
}

bool Tween::IsBackwards() const {
    auto* d = TM::Get(*this);
    return d && d->backwards;
}

float Tween::Duration(bool includeLoops) const {
    auto* d = TM::Get(*this);
    if (!d) return 0;
    if (!includeLoops) return d->durationSec;
    if (d->loops < 0) return std::numeric_limits<float>::infinity();
    return d->durationSec * std::max(d->loops, 1);
}

float Tween::Elapsed(bool includeLoops) const {
    auto* d = TM::Get(*this);
    if (!d) return 0;
    if (includeLoops) return static_cast<float>(d->position);
    int loop;
    double local;
    TM::LocalTime(*d, d->position, loop, local);
    // local is mirrored in a yoyo's return cycle, so only the loop index is used: with 1 s cycles
    // and position 1.25, local is 0.75 but the result is 0.25.
    return static_cast<float>(d->position - loop * static_cast<double>(TM::EffectiveDuration(*d)));
}

int Tween::CompletedLoops() const {
    auto* d = TM::Get(*this);
    if (!d) return 0;
    if (d->complete) return std::max(d->loops, 1);
    // The small term stops a position that rounding left just short of a boundary from losing a
    // cycle.
    return static_cast<int>(std::floor(d->position / TM::EffectiveDuration(*d) + 1e-9));
}

const TweenId& Tween::id() const {
    auto* d = TM::Get(*this);
    return d ? d->id : kNoId;
}

}  // namespace engine
