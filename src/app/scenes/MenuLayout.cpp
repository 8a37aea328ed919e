/*
 * Builds menu objects step by step: Place creates a UI object anchored at its parent's centre, Art
 * puts an image on it, and ArtAt and Label join a placement with an image or a text. Images from
 * Art ignore touches until Tappable turns them back on and adds the button, its zoom and its
 * sound.
 */
#include "app/scenes/MenuLayout.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/ButtonAudio.h"
#include "ui/effects/ButtonZoom.h"

namespace MenuLayout {

engine::GameObject* Place(engine::Transform* parent, const std::string& name, engine::Vector2 position,
                          engine::Vector2 size) {
    engine::GameObject* go = engine::CreateUIObject(name, parent);
    auto* rect = go->GetComponent<engine::RectTransform>();
    // Both anchors sit on one point, so the size delta is the object's whole size.
    rect->SetAnchorMin({0.5f, 0.5f});
    rect->SetAnchorMax({0.5f, 0.5f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return go;
}

engine::Image* Art(engine::GameObject* go, const std::string& art, engine::Color fallback) {
    auto* image = go->AddComponent<engine::Image>();
    // The name "star" would load art/ui/menu/star.svg. A loaded sprite keeps the image's own
    // colour; the fallback is used only when the load gives nothing.
    if (auto sprite = engine::Sprite::Load("art/ui/menu/" + art + ".svg")) {
        image->SetSprite(sprite);
    } else {
        image->SetColor(fallback);
    }
    image->SetRaycastTarget(false);
    return image;
}

engine::Image* ArtAt(engine::Transform* parent, const std::string& name, const std::string& art,
                     engine::Vector2 position, engine::Vector2 size) {
    return Art(Place(parent, name, position, size), art);
}

engine::Text* Label(engine::Transform* parent, const std::string& name, const std::string& text,
                    engine::Vector2 position, engine::Vector2 size, float fontSize, engine::Color color,
                    engine::TextAnchor anchor, engine::FontStyle style) {
    auto* label = Place(parent, name, position, size)->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetFontStyle(style);
    label->SetColor(color);
    label->SetAlignment(anchor);
    return label;
}

engine::Button* Tappable(engine::GameObject* go) {
    // Art switches touches off, so the image has to be on the object before this call.
    if (auto* image = go->GetComponent<engine::Image>()) image->SetRaycastTarget(true);
    auto* button = go->AddComponent<engine::Button>();
    go->AddComponent<ButtonZoom>();
    go->AddComponent<ButtonAudio>();
    return button;
}

}  // namespace MenuLayout
