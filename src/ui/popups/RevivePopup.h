#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "ui/popups/Popup.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

// After the last life: one more life for a rewarded video during a 4 s countdown. When
// the countdown's fill runs out the level is lost and the result popup takes its place.
// The countdown runs on scaled time, so GameManager's pause (a lost focus, Escape, Back)
// freezes it where it is until the pause popup's resume.
//   counting -> revived (closed, play resumes) | expired (closed, result popup opened)
//            | withdrawn (a restart from the pause popup: closed, nothing opened)
class RevivePopup : public Popup {
public:
    static constexpr float kScaleInSec = 0.2f;

    engine::Ref<engine::Text> _txtTimeCoolDown;
    engine::Ref<engine::Image> _clickFill;
    int32_t _cooldownTimeRevive = 4;
    engine::Ref<engine::Transform> _cooldownObj;
    engine::Ref<engine::Transform> _btnRevive;
    engine::Ref<engine::GameObject> _loadingAnim;

    void InitPopup() override;
    void Update() override;
    void OnRevive();

private:
    engine::Routine Ticker();
    void StopTicker();
    void Expire();

    engine::RoutineHandle m_ticker;
    bool m_done = false;
};
