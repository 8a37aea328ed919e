#pragma once

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

// Lets an image stretch as a nine-slice: once, when it starts, it gives the image its own
// sprite again with the border `m_border` (pixels) and the pivot at the centre.
class UIScalable : public engine::Component {
public:
    engine::SpriteBorder m_border;
    bool m_started = false;
    void Start() override;
};
