#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "services/TSingleton.h"

class BackgroundType;

// The "Game" scene's layered backgrounds: starts each level on the first one and
// cross-fades to the next when the level passes 30 % and 70 % of its notes. A scene
// singleton of the "Game" scene.
class BackgroundManager : public TSingleton<BackgroundManager> {
public:
    std::vector<engine::Ref<BackgroundType>> m_listBackground;
    std::vector<float> m_listPercentBg{70, 30};
    std::vector<float> m_listPercentChangeBg;
    int32_t m_currentIndex = 0;
    bool m_isChangging = false;

    void Awake() override;
    void LoadBackground();
    void ChangeColorBackground();
    // The one being shown (the list's current entry).
    BackgroundType* BackgroundCurrent() const;

private:
    engine::Ref<BackgroundType> m_fading;
};
