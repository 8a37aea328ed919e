#pragma once

#include "engine/core/Component.h"

// The root of a menu scene: its end ends every tween of the game, so nothing animates
// objects of a scene that is gone. A component of the scene's root; lives with the scene.
class SceneBehaviour : public engine::Component {
public:
    void Awake() override { OnAwake(); }
    void OnDestroy() override;

protected:
    virtual void OnAwake() {}
};
