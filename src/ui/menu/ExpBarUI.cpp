/*
 * Fills the experience bar from the player record at start and on each experience or level event,
 * whose argument is ignored.
 */
#include "ui/menu/ExpBarUI.h"

#include <algorithm>

#include "engine/ui/Image.h"
#include "gameplay/EventHanlder.h"
#include "progress/UserDataHelper.h"

float ExpBarUI::Progress(int32_t level, int32_t exp) {
    // Level 3 needs 60, so 45 experience fills 0.75; max keeps level 0 from dividing by zero.
    const float need = 20.f * static_cast<float>(std::max(level, 1));
    return std::clamp(static_cast<float>(exp) / need, 0.f, 1.f);
}

void ExpBarUI::Start() {
    EventHanlder::onExpChanged().Add(this, &ExpBarUI::Show);
    EventHanlder::onLevelChanged().Add(this, &ExpBarUI::Show);
    Show(0);
}

void ExpBarUI::OnDestroy() {
    EventHanlder::onExpChanged().Remove(this, &ExpBarUI::Show);
    EventHanlder::onLevelChanged().Remove(this, &ExpBarUI::Show);
}

void ExpBarUI::Show(int32_t) {
    const UserData& record = UserDataHelper::UserData();
    if (engine::Image* fill = _fill.Get()) fill->SetFillAmount(Progress(record.Level(), record.Exp()));
}
