#include "gameplay/LaneKeys.h"

#include "engine/input/Input.h"
#include "gameplay/InputHandle.h"

void LaneKeys::Update() {
    using engine::Input;
    using engine::KeyCode;
    struct Lane {
        InputHandle* area;
        KeyCode a, b;
    };
    for (const Lane& lane :
         {Lane{m_left.Get(), KeyCode::F, KeyCode::Left}, Lane{m_right.Get(), KeyCode::J, KeyCode::Right}}) {
        if (!lane.area) continue;
        if (Input::GetKeyDown(lane.a) || Input::GetKeyDown(lane.b)) lane.area->OnDown();
        if ((Input::GetKeyUp(lane.a) || Input::GetKeyUp(lane.b)) && !Input::GetKey(lane.a) && !Input::GetKey(lane.b))
            lane.area->OnUp();
    }
}
