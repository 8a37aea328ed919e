#pragma once

#include <functional>

#include "engine/tween/Tween.h"

namespace engine {

// A tween made of other tweens on one timeline (Tweens::NewSequence). Append puts a tween
// after everything so far; Join starts it with the item added last; Insert places it at a
// time; intervals and callbacks take places on the timeline too. Added tweens become its
// nested tweens: it plays, loops, eases, rewinds and kills them; nested start values are
// read when the timeline first reaches them. Callbacks fire when the playhead reaches their
// time in either direction. Build it in the frame it is created, before it first plays.
// The Tween settings (SetLoops, OnComplete, ...) return Tween&, so chain them after the
// Append / Join chain, not inside it.
class Sequence : public Tween {
public:
    Sequence() = default;

    Sequence& Append(Tween tween);
    Sequence& Prepend(Tween tween);
    Sequence& Join(Tween tween);
    Sequence& Insert(float atSec, Tween tween);
    Sequence& AppendInterval(float durationSec);
    Sequence& PrependInterval(float durationSec);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atSec, std::function<void()> callback);

private:
    friend class Tweens;
    friend class TweenManager;
    Sequence(uint32_t index, uint32_t generation) : Tween(index, generation) {}
};

}  // namespace engine
