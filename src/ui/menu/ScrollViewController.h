#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "ui/ButtonType.h"

namespace engine {
class ScrollRect;
}
class ContentEffectUI;

// Switches the menu's one scroll view between its pages when a tab is tapped. A component
// of the menu; lives with it.
class ScrollViewController : public engine::Component {
public:
    engine::Ref<ContentEffectUI> _contentPlayList;
    engine::Ref<ContentEffectUI> _contentFavorites;
    engine::Ref<ContentEffectUI> _contentMore;
    engine::Ref<engine::ScrollRect> _scrollRect;

    ContentEffectUI* currentContent() const { return _currentContent.Get(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnClick(ButtonType type);
    void Show(ContentEffectUI* content);

    engine::Ref<ContentEffectUI> _currentContent;
    engine::Ref<ContentEffectUI> _preContent;
};
