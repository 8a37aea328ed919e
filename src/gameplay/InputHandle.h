#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "gameplay/GameConfig.h"

class GameManager;

// One touch area (half of the screen) for one lane: a press attacks and judges the lane,
// keeping it pressed holds a hit long note, and a press marks the area for the double-tap
// check. Two in the "Game" scene; they live with it. Pointer events, the keyboard and the
// autoplay all arrive through OnDown / OnUp.
class InputHandle : public engine::Component {
public:
    // Holding scores a point per this much time held: one every 7 frames at 60 fps, as
    // the game always scored, but by time, so a display's frame rate changes nothing.
    static constexpr float kHoldPointSec = 7.f / 60.f;

    LineIndex m_lineIndex = LineIndex::LeftLine;
    bool m_isPress = false;
    bool m_isHold = false;
    float m_countTimeHoldDuration = 0;
    float m_countTimeHoldBonus = 0;
    bool m_isPressDoubleTap = false;
    float m_countTimeCheckDoubleTap = 0;
    engine::Ref<GameManager> m_gameManager;

    void Start() override;
    void Update() override;
    void OnDown();
    void OnUp();
    void ResetMe();

private:
    GameManager* Manager();
    bool& LaneHoldFlag(GameManager& gm) const;
    float& LaneHoldCounter(GameManager& gm) const;
    float LaneHoldDuration(GameManager& gm) const;
};
