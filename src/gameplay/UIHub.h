#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine
class InputHandle;

// The level's heads-up display: the score with its pulse, the red damage flash, the
// "complete" text, and the two touch areas it resets. One in the "Game" scene.
class UIHub : public engine::Component {
public:
    engine::Ref<engine::Text> m_tmpScore;
    engine::Ref<InputHandle> m_inputLeft;
    engine::Ref<InputHandle> m_inputRight;
    engine::Ref<engine::Image> m_imgDamageFill;
    engine::Ref<engine::GameObject> m_tmpComplete;
    engine::Ref<engine::GameObject> m_tutorialIngame;
    int32_t m_score = -1;
    engine::Ref<engine::Transform> m_rectScore;
    engine::Vector3 m_posOrigin;
    engine::Tween m_myTweener;

    void Start() override;
    void Update() override;
    void ResetMe();
    void ShowTextComplete();
    void ShowDamageFill();
    bool CheckDoubleTap() const;
};
