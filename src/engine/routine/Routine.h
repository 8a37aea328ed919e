#pragma once

// Timed routines on C++20 coroutines.
//
//   engine::Routine Blink(MyComponent* self) {
//       co_await engine::WaitForSeconds(0.5f);          // scaled game time (never ends at timeScale 0)
//       co_await engine::WaitForSecondsRealtime(1.f);   // unscaled time
//       co_await engine::NextFrame();                   // one frame
//       co_await engine::WaitUntil([self] { return self->ready; });
//       co_await engine::WaitWhile([self] { return self->busy; });
//       co_await Fade(self);                            // a nested routine: runs now, resumes us when done
//       co_await otherHandle;                           // a routine started elsewhere: waits until it ends
//   }
//   engine::RoutineHandle h = StartCoroutine(Blink(this));  // member of Component
//   StopCoroutine(h);  StopAllCoroutines();
//
// A routine runs at once up to its first wait when started, then resumes in
// RoutineScheduler::Step (after Update in App::Frame). Waits count from the frame after
// they begin. A routine stops when it returns, when stopped, when its owner component is
// destroyed, or when the owner's object is deactivated (disabling only the component does
// not stop it). Starting one on an inactive object logs a warning and does nothing.
// Captured pointers to the owner are safe for the routine's lifetime for that reason;
// pointers to other objects are not (use Ref<T>).

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class Component;
class RoutineScheduler;
struct RoutineState;

// Names a started routine; empty, finished or stopped handles report !IsRunning().
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    uint64_t id() const { return m_id; }
    bool operator==(const RoutineHandle&) const = default;

    // co_await handle: resumes once that routine has ended (at once if it already has).
    bool await_ready() const { return !IsRunning(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const {
        AwaitFrom(h.promise().state);
    }
    void await_resume() const {}

private:
    friend class RoutineScheduler;
    explicit RoutineHandle(uint64_t id) : m_id(id) {}
    void AwaitFrom(RoutineState* waiter) const;
    uint64_t m_id = 0;
};

// The return type of a routine function. Owns its coroutine until it is started (handed
// to the scheduler) or awaited by another routine; a Routine that is never started is
// destroyed unrun.
class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> parent;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(m_handle); }

    // co_await nested(): runs the nested routine now, inside this one.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) {
            return Enter(child, parent, parent.promise().state);
        }
        void await_resume();
    };
    NestedAwaiter operator co_await() && { return NestedAwaiter{std::exchange(m_handle, {})}; }

private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : m_handle(h) {}
    static std::coroutine_handle<> Enter(Handle child, std::coroutine_handle<> parent, RoutineState* state);
    Handle Release() { return std::exchange(m_handle, {}); }
    void Reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

// What a suspended routine waits for. Written by the awaitables, read by the scheduler.
struct RoutineWait {
    enum class Kind : uint8_t { None, Frames, Scaled, Realtime, Until, While, Routine };
    Kind kind = Kind::None;
    int64_t sinceFrame = 0;
    double deadline = 0;
    uint64_t awaited = 0;
    std::function<bool()> condition;
};

namespace detail {
void SetWait(RoutineState* state, RoutineWait::Kind kind, float seconds, std::function<bool()> condition);
}

// co_await WaitForSeconds(s): scaled game time; at timeScale 0 it never ends.
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const {
        detail::SetWait(h.promise().state, RoutineWait::Kind::Scaled, seconds, {});
    }
    void await_resume() const noexcept {}
};

// co_await WaitForSecondsRealtime(s): unscaled time; runs on while the game is paused.
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const {
        detail::SetWait(h.promise().state, RoutineWait::Kind::Realtime, seconds, {});
    }
    void await_resume() const noexcept {}
};

// co_await NextFrame(): resumes in the next frame's routine step.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const {
        detail::SetWait(h.promise().state, RoutineWait::Kind::Frames, 0, {});
    }
    void await_resume() const noexcept {}
};

// co_await WaitUntil(cond): checked once per frame from the next frame on.
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return condition && condition(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        detail::SetWait(h.promise().state, RoutineWait::Kind::Until, 0, std::move(condition));
    }
    void await_resume() const noexcept {}
};

// co_await WaitWhile(cond): the opposite of WaitUntil.
struct WaitWhile {
    std::function<bool()> condition;
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return !condition || !condition(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        detail::SetWait(h.promise().state, RoutineWait::Kind::While, 0, std::move(condition));
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
