/*
 * Shows one page of the menu at a time. Start opens the playlist page, and tab clicks go through
 * OnClick to Show, which points the scroll view at the new page, slides it in and slides out the
 * page held in _preContent. Buttons without a page here are ignored.
 */
#include "ui/menu/ScrollViewController.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "gameplay/EventHanlder.h"
#include "ui/menu/ContentEffectUI.h"

void ScrollViewController::Awake() { EventHanlder::onClick().Add(this, &ScrollViewController::OnClick); }

void ScrollViewController::OnDestroy() { EventHanlder::onClick().Remove(this, &ScrollViewController::OnClick); }

void ScrollViewController::Start() {
    Show(_contentPlayList.Get());
    if (engine::ScrollRect* scroll = _scrollRect.Get())
        scroll->verticalScrollbarVisibility = engine::ScrollRect::ScrollbarVisibility::AutoHide;
}

void ScrollViewController::OnClick(ButtonType type) {
    switch (type) {
        case ButtonType::PlayList: return Show(_contentPlayList.Get());
        case ButtonType::Favorites: return Show(_contentFavorites.Get());
        case ButtonType::More: return Show(_contentMore.Get());
        default: return;
    }
}

void ScrollViewController::Show(ContentEffectUI* content) {
    if (!content) return;
    if (engine::ScrollRect* scroll = _scrollRect.Get()) {
        // Stopped before the swap so leftover scroll speed does not carry into the new page.
        scroll->StopMovement();
        scroll->SetContent(content->RectTransform());
    }
    // Tapping the open tab again must not reach OnHide below: _preContent is this same page.
    if (_currentContent.Get() == content) {
        content->OnShow();
        return;
    }
    _currentContent = content;
    content->OnShow();
    if (ContentEffectUI* pre = _preContent.Get()) pre->OnHide();
    _preContent = content;
}
