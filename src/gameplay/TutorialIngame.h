#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "gameplay/TutorialNewData.h"

namespace engine {
class GameObject;
class Image;
class SkeletonAnimation;
class Text;
}  // namespace engine

// The tutorial overlay of the heads-up display: timed hints (tap left, both, right, a
// pause, holds on alternating sides), each with an animated hand over the side to press,
// a pulsing highlight of that side, a cover over the other side and a hint text; and the
// power hint. The sequence records the tutorial done when it runs out on the tutorial song
// while the level plays; a game over or a finished level stops it unrecorded.
class TutorialIngame : public engine::Component {
public:
    static constexpr const char* kTutorialSong = "Ember";
    static constexpr const char* kTextLeftTap = "Tap left to hit";
    static constexpr const char* kTextRightTap = "Tap right to hit";
    static constexpr const char* kTextDouble = "Tap left and right to hit";
    static constexpr const char* kTextHold = "Hold to attack";

    engine::Ref<engine::Image> _touchLeft, _touchRight;
    engine::Color _colorTargetTouch{1.f, 1.f, 1.f, 0.28f};
    bool m_isShow = false;
    engine::Ref<engine::SkeletonAnimation> m_skelLeftHand, m_skelRightHand, _skeletonPower;
    engine::Ref<engine::GameObject> m_blockLeft, m_blockRight;
    engine::Ref<engine::Text> m_tmpHint;
    std::vector<TutorialNewData> _newDatas;
    // The first step until the sequence moves on.
    TutorialNewData _currentData{TutorialType::TapLeft, 7.f};
    int index = 0;

    // The hands stand in the world, outside the overlay: they go with it.
    void OnDisable() override;
    void OnDestroy() override;

    void OnPlayTutorial();
    void ShowTutTap(bool right);
    void ShowTutDoubleTap();
    void ShowTutHold(bool right);
    void ShowPowerTap();
    void HideTutorial();
    // A game over ends the sequence for this level, unrecorded, whatever follows it.
    void StopSequence();
    void ResetMe();

    static TutorialType NextType(TutorialType type);

private:
    void ShowTutorial(TutorialType type);
    void OnNextTutorial();
    void OnShowTutHold();
    void ShowHint(const std::string& text);
    void PlayAnimTouch(bool isLeft);
    // Delayed calls of the sequence: killed apart from the display's own tweens.
    engine::GameObject* Timer();

    engine::Ref<engine::GameObject> m_timer;
};
