#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/input/EventHandlers.h"

// A UI surface that reacts the moment a pointer goes down on it, not on release as a
// button does: for taps whose timing is measured. Lives with its object.
class TapPad : public engine::Component, public engine::IPointerDownHandler {
public:
    std::function<void()> onDown;
    void OnPointerDown(engine::PointerEventData&) override {
        if (onDown) onDown();
    }
};
