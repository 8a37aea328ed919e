/*
 * Builds a sequence's timeline by adding items (child tweens and timed callbacks) to its Data and
 * stretching durationSec to cover them. An interval is no item, just extra length. lastItemStart
 * remembers where the newest entry begins, which is where Join puts the next tween. Edits need a
 * live handle and are refused once the sequence has started.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace engine {

using TM = TweenManager;

namespace {

bool Editable(TM::Data* s) {
    if (!s) return false;
    if (s->started) {
        Log::Warning("Sequence: changed after it started; build it in the frame it is created");
        return false;
    }
    return true;
}

void Shift(TM::Data& s, double by) {
    for (auto& item : s.items) item.start += by;
    s.durationSec += static_cast<float>(by);
    s.lastItemStart += by;
}

}  // namespace

Sequence& Sequence::Append(Tween tween) {
    if (auto* s = TM::Get(*this)) TM::AddToSequence(*this, s->durationSec, tween, true);
    return *this;
}

Sequence& Sequence::Prepend(Tween tween) {
    auto* s = TM::Get(*this);
    auto* c = TM::Get(tween);
    if (!Editable(s) || !c || c == s || c->nested || c->started) return *this;
    // Everything moves before AddToSequence runs, so the checks above must cover each case it
    // refuses. An endless child counts as one cycle: a 0.5 s delay and 2 loops of 1 s shift the
    // rest by 2.5 s.
    Shift(*s, c->delaySec + static_cast<double>(c->durationSec) * std::max(c->loops < 0 ? 1 : c->loops, 1));
    const size_t before = s->items.size();
    TM::AddToSequence(*this, 0, tween, true);
    // First on the timeline, so first among items that share a time.
    if (s->items.size() > before && before > 0) std::rotate(s->items.begin(), s->items.end() - 1, s->items.end());
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    if (auto* s = TM::Get(*this)) TM::AddToSequence(*this, s->lastItemStart, tween, false);
    return *this;
}

Sequence& Sequence::Insert(float atSec, Tween tween) {
    TM::AddToSequence(*this, atSec, tween, true);
    return *this;
}

Sequence& Sequence::AppendInterval(float durationSec) {
    auto* s = TM::Get(*this);
    if (!Editable(s) || !(durationSec > 0)) return *this;
    // The gap counts as the latest entry: at length 1, an interval of 0.5 makes Join start at 1
    // and Append at 1.5.
    s->lastItemStart = s->durationSec;
    s->durationSec += durationSec;
    return *this;
}

Sequence& Sequence::PrependInterval(float durationSec) {
    auto* s = TM::Get(*this);
    if (!Editable(s) || !(durationSec > 0)) return *this;
    Shift(*s, durationSec);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (auto* s = TM::Get(*this)) InsertCallback(s->durationSec, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float atSec, std::function<void()> callback) {
    auto* s = TM::Get(*this);
    if (!Editable(s)) return *this;
    // NaN also lands at 0, because the comparison inside std::max is then false.
    const double at = std::max(0.f, atSec);
    s->items.push_back({at, TM::kNone, 0, std::move(callback)});
    s->durationSec = std::max(s->durationSec, static_cast<float>(at));
    s->lastItemStart = at;
    return *this;
}

}  // namespace engine
