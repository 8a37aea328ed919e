#pragma once

#include <string>

#include "engine/core/Component.h"

// Plays a sound effect on every click of the button beside it ("buttonDefault" unless the
// layout names another). Lives with its button.
class ButtonAudio : public engine::Component {
public:
    std::string buttonName = "buttonDefault";

    void Awake() override;
    void Start() override;

private:
    void Listen();
    bool m_listening = false;
};
