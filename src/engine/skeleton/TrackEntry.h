#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

class Animation;
class TrackEntry;

enum class TrackEventType { Start, Interrupt, Complete, End };

using TrackEventListener = std::function<void(TrackEntry&)>;

// One animation playing (or queued) on a track of an AnimationState. The state owns it;
// callers may hold the pointer SetAnimation / AddAnimation return until its End event
// (after End the state drops it). Setting the fields is allowed at any time.
class TrackEntry {
public:
    const Animation* animation() const { return m_animation; }
    const std::string& animationName() const;
    int trackIndex() const { return m_trackIndex; }

    bool loop = false;
    float timeScale = 1;
    // Seconds the previous entry fades out while this one fades in.
    float mixDuration = 0;
    // Track 1 and above blend over the tracks below with this weight.
    float alpha = 1;
    // Queued entries wait this long (in the previous entry's track time) before starting.
    float delay = 0;

    float trackTime() const { return m_trackTime; }
    float mixTime() const { return m_mixTime; }
    // Animation time shown now: wrapped when looping, held at the end otherwise.
    float AnimationTime() const;
    bool IsComplete() const;
    TrackEntry* mixingFrom() const { return m_mixingFrom.get(); }
    TrackEntry* next() const { return m_next.get(); }

    // Per-entry listeners, called after the state's own listeners.
    TrackEventListener onStart, onInterrupt, onComplete, onEnd;

private:
    friend class AnimationState;
    const Animation* m_animation = nullptr;
    int m_trackIndex = 0;
    float m_trackTime = 0;
    float m_trackLast = -1;
    float m_mixTime = 0;
    bool m_ended = false;
    bool m_waiting = false;  // on an empty track until its delay runs out
    bool m_completed = false;
    std::shared_ptr<TrackEntry> m_mixingFrom;
    std::shared_ptr<TrackEntry> m_next;
};

}  // namespace engine
