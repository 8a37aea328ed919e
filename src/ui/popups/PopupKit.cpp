/*
 * Builds the object trees that popup templates are made of, in fixed layout units. MakeRoot
 * stretches an object over its parent, MakeContent puts a scaled panel in it, and labels, buttons
 * and counters then go under that panel and inherit its scale, so they need no conversion of their
 * own. Images fall back to a flat colour when their art does not load, which keeps a popup usable
 * without its assets. Nothing is stored here: the objects belong to the tree, and the returned
 * pointers let the caller bind or fill them.
 */
#include "ui/popups/PopupKit.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/ButtonAudio.h"
#include "ui/effects/ButtonZoom.h"

namespace PopupKit {

namespace {
// With both anchors on the parent's centre, the size delta is the real size and the anchored
// position is an offset from that centre, whatever size the parent has. The object must carry a
// RectTransform, as those from CreateUIObject do; it is used unchecked.
engine::RectTransform* Place(engine::GameObject* go, engine::Vector2 position, engine::Vector2 size) {
    auto* rect = go->GetComponent<engine::RectTransform>();
    rect->SetAnchorMin({0.5f, 0.5f});
    rect->SetAnchorMax({0.5f, 0.5f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}
}  // namespace

// Climbs from the parent itself towards the top and skips nested canvases, since the root one sets
// the reference resolution. A 720 wide reference gives 720 / 1080, about 0.667. Without a root
// canvas, or with a null parent, the scale is 1.
float LayoutScale(engine::Transform* parent) {
    for (engine::Transform* t = parent; t; t = t->parent())
        if (auto* canvas = t->gameObject()->GetComponent<engine::Canvas>())
            if (canvas->isRootCanvas()) return canvas->referenceResolution().x / kLayoutWidth;
    return 1.f;
}

// Anchors at opposite corners with zero offsets make the root follow its parent's size. It has no
// child yet, and Popup::InitPopup refuses to open a popup whose root is childless.
engine::GameObject* MakeRoot(const std::string& name, engine::Transform* parent) {
    engine::GameObject* root = engine::CreateUIObject(name, parent);
    auto* rect = root->GetComponent<engine::RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetOffsetMin({0, 0});
    rect->SetOffsetMax({0, 0});
    return root;
}

engine::GameObject* MakeContent(engine::GameObject* root, engine::Vector2 size, const std::string& panelArt) {
    engine::GameObject* content = engine::CreateUIObject("Content", root->transform());
    Place(content, {0, 0}, size);
    const float scale = LayoutScale(root->transform());
    // The size stays in layout units and the scale does the conversion: an 860 x 560 panel at 0.5
    // covers 430 x 280 canvas units. PopupTransition::ScalePopup later takes this scale as the end
    // of the opening, so it has to be set before InitPopup runs.
    content->transform()->SetLocalScale({scale, scale, 1});
    auto* panel = content->AddComponent<engine::Image>();
    // Without the art (a stripped asset folder) the panel is a flat violet plate.
    if (auto art = engine::Sprite::Load("art/ui/" + panelArt + ".svg")) {
        panel->SetSprite(art);
    } else {
        panel->SetColor({0.12f, 0.04f, 0.24f, 0.97f});
    }
    return content;
}

engine::Text* MakeLabel(engine::Transform* parent, const std::string& name, const std::string& text,
                        engine::Vector2 position, engine::Vector2 size, float fontSize, engine::Color color,
                        engine::FontStyle style) {
    engine::GameObject* go = engine::CreateUIObject(name, parent);
    Place(go, position, size);
    auto* label = go->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetFontStyle(style);
    label->SetColor(color);
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    return label;
}

engine::Text* MakeTitle(engine::Transform* parent, const std::string& text, engine::Vector2 position,
                        engine::Vector2 size) {
    engine::Text* title = MakeLabel(parent, "Title", text, position, size, 84, kGold);
    // A heading too long for its box runs past the edge instead of breaking into a second line.
    title->SetWordWrap(false);
    return title;
}

// No click handler is attached here, so until the caller binds one a tap does not close anything.
engine::Button* MakeCloseButton(engine::Transform* parent, engine::Vector2 position) {
    engine::GameObject* go = engine::CreateUIObject("ButtonClose", parent);
    Place(go, position, {120, 120});
    auto* image = go->AddComponent<engine::Image>();
    if (auto sprite = engine::Sprite::Load("art/ui/button_close.svg")) {
        image->SetSprite(sprite);
    } else {
        image->SetColor(kCyan);
    }
    auto* button = go->AddComponent<engine::Button>();
    go->AddComponent<ButtonZoom>();
    go->AddComponent<ButtonAudio>();
    return button;
}

// The label's box, offset and font follow from the button's size: the default 360 x 140 gives a
// 320 x 100 box raised by 4.2 units with a font size of 56. Keep both sides above 40, or the
// label's box has no area left.
engine::Button* MakeButton(engine::Transform* parent, const std::string& name, const std::string& label,
                           engine::Vector2 position, ButtonStyle style, engine::Vector2 size) {
    engine::GameObject* go = engine::CreateUIObject(name, parent);
    Place(go, position, size);
    auto* image = go->AddComponent<engine::Image>();
    const char* art = style == ButtonStyle::Gold ? "art/ui/button_gold.svg" : "art/ui/button_cyan.svg";
    if (auto sprite = engine::Sprite::Load(art)) {
        image->SetSprite(sprite);
    } else {
        image->SetColor(style == ButtonStyle::Gold ? kGold : kCyan);
    }
    auto* button = go->AddComponent<engine::Button>();
    go->AddComponent<ButtonZoom>();
    go->AddComponent<ButtonAudio>();
    // The face sits above the lip: centre the label on the face.
    MakeLabel(go->transform(), "Label", label, {0, size.y * 0.03f}, {size.x - 40, size.y - 40}, size.y * 0.4f,
              kTextDark);
    return button;
}

engine::Text* MakeCounter(engine::Transform* parent, const std::string& name, const std::string& iconArt,
                          engine::Vector2 position) {
    constexpr engine::Vector2 kPlate{300, 110};
    engine::GameObject* plate = engine::CreateUIObject(name, parent);
    Place(plate, position, kPlate);
    auto* back = plate->AddComponent<engine::Image>();
    if (auto art = engine::Sprite::Load("art/ui/plate_counter.svg")) {
        back->SetSprite(art);
    } else {
        back->SetColor({0.05f, 0.02f, 0.13f, 0.85f});
    }
    // The plate and its icon are display only, so they must not catch touches meant for what lies
    // under them.
    back->SetRaycastTarget(false);
    engine::GameObject* icon = engine::CreateUIObject("Icon", plate->transform());
    // Positions run from the plate's centre: the icon sits at -150 + 55 = -95 and spans -137 to
    // -53, while the label's box spans -45 to 135. The two stay 8 units apart; move both if either
    // one grows.
    Place(icon, {-kPlate.x / 2 + 55, 0}, {84, 84});
    auto* iconImage = icon->AddComponent<engine::Image>();
    if (auto art = engine::Sprite::Load("art/ui/" + iconArt + ".svg")) {
        iconImage->SetSprite(art);
    } else {
        iconImage->SetColor(kCyan);
    }
    iconImage->SetRaycastTarget(false);
    // Starts empty; the number appears once the caller's counter component writes it.
    engine::Text* label = MakeLabel(plate->transform(), "Value", "", {45, 0}, {180, 80}, 56, kTextLight);
    return label;
}

}  // namespace PopupKit
