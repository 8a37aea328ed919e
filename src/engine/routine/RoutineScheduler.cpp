/*
 * Drives timed coroutines: starts them, checks in each Step what the suspended ones wait for, and
 * resumes those that are ready. A started routine has a RoutineState whose stack holds its
 * coroutine frames, and the promises point back to that state so that awaitables can record their
 * wait there. Stopping and finishing both mark the state and destroy its frames, but a routine
 * that is executing is torn down after it suspends, and Compact erases the empty state later. The
 * list belongs to the current world and stays sorted by id, which Find relies on.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

bool RoutineHandle::IsRunning() const { return m_id != 0 && RoutineScheduler::IsRunning(m_id); }

// Stores the id rather than a pointer, so the awaited state can be erased while this routine
// waits: Ready then finds no such id and counts it as ended.
void RoutineHandle::AwaitFrom(RoutineState* waiter) const {
    ENGINE_ASSERT(waiter && "co_await RoutineHandle outside a routine the scheduler runs");
    waiter->wait.kind = RoutineWait::Kind::Routine;
    waiter->wait.awaited = m_id;
    waiter->wait.condition = nullptr;
}

std::coroutine_handle<> Routine::Enter(Handle child, std::coroutine_handle<> parent, RoutineState* state) {
    ENGINE_ASSERT(state && "co_await of a nested Routine outside a routine the scheduler runs");
    child.promise().state = state;
    child.promise().parent = parent;
    // The child becomes the top of the stack, so later steps resume it instead of the parent;
    // returning its handle makes it run at once within the same resume.
    state->stack.push_back(child);
    return child;
}

void Routine::NestedAwaiter::await_resume() {
    if (!child) return;
    RoutineState* state = child.promise().state;
    // The child is suspended at its final point, so its frame still exists. It must leave the
    // stack before it is destroyed, or DestroyFrames would destroy it a second time.
    if (state && !state->stack.empty() && state->stack.back() == child) state->stack.pop_back();
    child.destroy();
    child = {};
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    // Control passes straight to the waiting parent. After a failure it goes back to Resume
    // instead, which destroys the whole stack, so no parent continues past its co_await.
    if (p.parent && p.state && !p.state->failed) return p.parent;
    if (p.state) p.state->done = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    // A throwing routine ends (with its parents); the frame carries on.
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Log::Error("Routine stopped by an exception: " + what);
    if (state) state->failed = true;
}

void detail::SetWait(RoutineState* state, RoutineWait::Kind kind, float seconds, std::function<bool()> condition) {
    ENGINE_ASSERT(state && "a routine wait was awaited outside a routine the scheduler runs");
    RoutineWait& w = state->wait;
    // A NaN deadline would compare false in Ready for good, and the wait would never end.
    if (std::isnan(seconds)) seconds = 0;
    w.kind = kind;
    w.sinceFrame = Time::frameCount();
    // Deadlines on the clocks rather than countdowns: stepping twice in one frame cannot
    // shorten a wait.
    if (kind == RoutineWait::Kind::Scaled)
        w.deadline = Time::time() + seconds;
    else if (kind == RoutineWait::Kind::Realtime)
        w.deadline = Time::unscaledTime() + seconds;
    w.condition = std::move(condition);
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
    EnsureHooks();
    if (!routine.valid()) return {};
    if (owner && !owner->gameObject()->activeInHierarchy()) {
        Log::Warning("Coroutine couldn't be started because the game object '" + owner->name() + "' is inactive");
        return {};
    }
    auto state = std::make_unique<RoutineState>();
    RoutineState& s = *state;
    s.id = S().nextId++;
    if (owner) {
        s.owner = owner->GetInstanceID();
        s.ownerObject = owner->gameObject()->GetInstanceID();
    }
    // From here the state owns the frame; the early returns above leave it with routine, whose
    // destructor destroys it unrun.
    Routine::Handle root = routine.Release();
    root.promise().state = &s;
    s.stack.push_back(root);
    S().states.push_back(std::move(state));
    const uint64_t id = s.id;
    Resume(s);
    return RoutineHandle(id);
}

RoutineState* RoutineScheduler::Find(uint64_t id) {
    // Ids only grow and compaction keeps the order, so the list stays sorted by id.
    auto it =
        std::lower_bound(S().states.begin(), S().states.end(), id, [](const auto& s, uint64_t v) { return s->id < v; });
    if (it == S().states.end() || (*it)->id != id) return nullptr;
    return it->get();
}

bool RoutineScheduler::IsRunning(uint64_t id) {
    RoutineState* s = Find(id);
    return s && !s->done && !s->stopped && !s->failed;
}

std::size_t RoutineScheduler::RunningCount() {
    std::size_t n = 0;
    for (auto& s : S().states)
        if (!s->done && !s->stopped && !s->failed) ++n;
    return n;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (RoutineState* s = Find(handle.id())) StopState(*s);
}

void RoutineScheduler::StopAll(const Component* owner) {
    if (!owner) return;
    const ObjectId id = owner->GetInstanceID();
    // Indexed, because destroying frames runs the destructors of a routine's locals, which may
    // start routines and grow the list.
    for (size_t i = 0; i < S().states.size(); ++i)
        if (S().states[i]->owner == id) StopState(*S().states[i]);
}

void RoutineScheduler::StopState(RoutineState& s) {
    if (s.stopped) return;
    s.stopped = true;
    S().dirty = true;
    // A running routine is on the call stack; its frames go once it suspends.
    if (!s.running) DestroyFrames(s);
}

void RoutineScheduler::DestroyFrames(RoutineState& s) {
    // Innermost first: a parent frame may still name its child in an awaiter.
    while (!s.stack.empty()) {
        std::coroutine_handle<> h = s.stack.back();
        s.stack.pop_back();
        h.destroy();
    }
    s.wait.condition = nullptr;
}

bool RoutineScheduler::Ready(RoutineState& s) {
    RoutineWait& w = s.wait;
    // A wait begun in frame 10 can first end in frame 11, so even WaitForSeconds(0) takes a frame.
    const bool nextFrame = Time::frameCount() > w.sinceFrame;
    switch (w.kind) {
        case RoutineWait::Kind::None: return true;
        case RoutineWait::Kind::Frames: return nextFrame;
        case RoutineWait::Kind::Scaled: return nextFrame && Time::time() >= w.deadline;
        case RoutineWait::Kind::Realtime: return nextFrame && Time::unscaledTime() >= w.deadline;
        case RoutineWait::Kind::Until: return nextFrame && (!w.condition || w.condition());
        case RoutineWait::Kind::While: return nextFrame && (!w.condition || !w.condition());
        // No frame test here: if the awaited routine ends earlier in this pass, a waiter further
        // down the list resumes in the same Step; a waiter placed before it resumes in the next
        // one.
        case RoutineWait::Kind::Routine: return !IsRunning(w.awaited);
    }
    return true;
}

void RoutineScheduler::Resume(RoutineState& s) {
    if (s.stack.empty()) return;
    s.wait.kind = RoutineWait::Kind::None;
    s.wait.condition = nullptr;
    s.running = true;
    s.stack.back().resume();
    s.running = false;
    // Finished and failed routines are marked stopped too, since Compact erases only states with
    // that flag.
    if (s.done || s.failed || s.stopped) {
        s.stopped = true;
        S().dirty = true;
        DestroyFrames(s);
    }
}

void RoutineScheduler::Step() {
    // Routines started during the pass ran to their first wait already and wait from this frame.
    for (size_t i = 0; i < S().states.size(); ++i) {
        // The reference survives growth of the list while the routine runs, because the vector
        // holds pointers to the states.
        RoutineState& s = *S().states[i];
        if (s.stopped || s.running) continue;
        if (Ready(s)) Resume(s);
    }
    Compact();
}

void RoutineScheduler::Compact() {
    if (!S().dirty) return;
    // A state stopped while still running is kept by the erase below; Resume sets the flag again
    // once the routine has suspended.
    S().dirty = false;
    std::erase_if(S().states, [](const auto& s) { return s->stopped && !s->running && s->stack.empty(); });
}

void RoutineScheduler::Reset() {
    for (size_t i = 0; i < S().states.size(); ++i) StopState(*S().states[i]);
    Compact();
}

void RoutineScheduler::EnsureHooks() {
    if (S().hooked) return;
    S().hooked = true;
    ObjectRegistry::AddDestroyListener(&RoutineScheduler::OnObjectDestroyed);
    GameObject::AddDeactivateListener(&RoutineScheduler::OnObjectDeactivated);
}

void RoutineScheduler::OnObjectDestroyed(ObjectId id) {
    for (size_t i = 0; i < S().states.size(); ++i)
        if (S().states[i]->owner == id) StopState(*S().states[i]);
}

void RoutineScheduler::OnObjectDeactivated(GameObject* object) {
    const ObjectId id = object->GetInstanceID();
    for (size_t i = 0; i < S().states.size(); ++i)
        if (S().states[i]->ownerObject == id) StopState(*S().states[i]);
}

RoutineHandle Component::StartCoroutine(Routine routine) { return RoutineScheduler::Start(std::move(routine), this); }
void Component::StopCoroutine(RoutineHandle handle) { RoutineScheduler::Stop(handle); }
void Component::StopAllCoroutines() { RoutineScheduler::StopAll(this); }

}  // namespace engine
