#pragma once

#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "ui/ButtonType.h"
#include "ui/popups/Popup.h"

// The shop: three pages in one scroll view, the guitars (opened first), the gem packs and
// stamina. The tabs raise the hub's onClick with a shop button kind; the popup listens
// while it is open. Closing asks the menu to check its shop button again. Made by
// PopupHelper::CreateShopPopup under the main canvas or the settings popup's parent.
class ShopPopup : public Popup {
public:
    engine::Ref<engine::ScrollRect> _scrollRect;
    engine::Ref<engine::RectTransform> _diamond, _health, _struments;
    // The page tabs: the one of the page shown wears m_tabOn, the others m_tabOff.
    std::vector<std::pair<ButtonType, engine::Ref<engine::Image>>> m_tabs;
    engine::SpritePtr m_tabOn, m_tabOff;

    void InitPopup() override;
    // Its close button.
    void OnClose();
    void OnClick(ButtonType type);

    // The page shown now (tests).
    engine::RectTransform* CurrentContent() const { return _currentContent.Get(); }

    void OnDestroy() override;

private:
    void ShowPage(engine::RectTransform* page, ButtonType type);

    engine::Ref<engine::RectTransform> _currentContent, _preContent;
    bool m_listening = false;
};
