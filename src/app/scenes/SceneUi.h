#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// Layout helpers for the scenes laid out in the window's own 540 x 960 points (loading
// screen, menu). Header-only; each returns the new object's component.
namespace SceneUi {

// Drawn by `camera`, so the scene-transition overlay (a camera above it) covers it.
inline engine::Canvas* MakeCanvas(const std::string& name, engine::Camera* camera, int sortingOrder) {
    engine::GameObject* go = engine::CreateUIObject(name, nullptr);
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    canvas->SetReferenceResolution({540, 960});
    canvas->SetSortingOrder(sortingOrder);
    return canvas;
}

inline engine::RectTransform* Rect(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                                   engine::Vector2 pos, engine::Vector2 size) {
    auto* rect = engine::CreateUIObject(name, parent)->GetComponent<engine::RectTransform>();
    rect->SetAnchorMin(anchor);
    rect->SetAnchorMax(anchor);
    rect->SetAnchoredPosition(pos);
    rect->SetSizeDelta(size);
    return rect;
}

// A panel covering its parent.
inline engine::Image* Panel(const std::string& name, engine::Transform* parent, engine::Color color) {
    auto* rect = engine::CreateUIObject(name, parent)->GetComponent<engine::RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    auto* image = rect->gameObject()->AddComponent<engine::Image>();
    image->SetColor(color);
    return image;
}

inline engine::Text* Label(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                           engine::Vector2 pos, const std::string& text, float size, engine::Color color) {
    auto* t = Rect(name, parent, anchor, pos, {500, size * 1.6f})->gameObject()->AddComponent<engine::Text>();
    t->SetText(text);
    t->SetFontSize(size);
    t->SetColor(color);
    t->SetAlignment(engine::TextAnchor::MiddleCenter);
    t->SetRaycastTarget(false);
    return t;
}

}  // namespace SceneUi
