#pragma once

#include "engine/core/Component.h"

namespace engine {
class Transform;
}

// The marker on the card of the guitar in use: it moves under the card selected, drawn
// behind the card's content. Lives with the shop popup.
class GhitarSelected : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;
    void OnGhitarSelected(engine::Transform* card);
};
