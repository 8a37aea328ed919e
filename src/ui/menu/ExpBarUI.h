#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
}

// The menu's experience bar under the level counter: how far the record's experience is
// towards the next level (a level takes 20 experience per level held). A component of the
// bar; lives with the menu.
class ExpBarUI : public engine::Component {
public:
    engine::Ref<engine::Image> _fill;

    // The share of the way to the next level, 0..1.
    static float Progress(int32_t level, int32_t exp);

    void Start() override;
    void OnDestroy() override;

private:
    void Show(int32_t);
};
