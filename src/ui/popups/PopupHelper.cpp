#include "ui/popups/PopupHelper.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "gameplay/GlobalManager.h"
#include "ui/popups/NoticationPopup.h"
#include "ui/popups/PrefabsFactory.h"

namespace {
// Object ids mean something only in the world that made them.
struct PopupHelperRefs {
    engine::Ref<engine::GameObject> loadingAnim;
    engine::Ref<NoticationPopup> notificationPopup;
};
PopupHelperRefs& Refs() { return engine::CurrentWorld().Get<PopupHelperRefs>(); }
}  // namespace

engine::Ref<engine::GameObject>& PopupHelper::LoadingAnim() { return Refs().loadingAnim; }
engine::Ref<NoticationPopup>& PopupHelper::NotificationPopup() { return Refs().notificationPopup; }

void PopupHelper::PlayPopupSound() {
    if (GlobalManager* global = GlobalManager::Instance())
        if (SoundManager* sound = global->Sound()) sound->PlaySoundEffect(kPopupSound);
}

NoticationPopup* PopupHelper::CreateNoticationPopup(engine::Transform* parent, const std::string& text) {
    PrefabsFactory* factory = PrefabsFactory::Instance();
    if (!factory) return nullptr;
    auto* popup = MakePopup<NoticationPopup>(factory->NoticationPopup(), parent, true,
                                             [&](NoticationPopup& p) { p.Construct(text); });
    if (popup) NotificationPopup() = popup;
    return popup;
}

Popup* PopupHelper::CreateAchievementPopup(engine::Transform* parent) {
    CreateNoticationPopup(parent, "Coming Soon");
    return nullptr;
}

engine::GameObject* PopupHelper::LoadingAnimAds(engine::Transform* parent) {
    if (engine::GameObject* live = LoadingAnim().Get(); live && !live->IsDestroying()) {
        live->transform()->SetParent(parent, true);
        return live;
    }
    PrefabsFactory* factory = PrefabsFactory::Instance();
    engine::GameObject* made = factory ? GameObjectHelper::CreateUI(factory->LoadingAnimAds(), parent) : nullptr;
    LoadingAnim() = made;
    return made;
}
