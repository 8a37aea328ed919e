#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// The menu's popup templates: the shop with its guitar cards and pages, the settings, the
// daily gift and reward, level up, how to play and the achievements, with their effects.
// PopupTemplates::Register puts each into the PrefabsFactory; Assets() fills the sprite
// and shop registries (SpritesFactory, ShopsFactory) once per world, with their guitar
// art when `art` (the art is rasterised from SVG: the first scene leaves it to the menu).
namespace MenuPopupTemplates {

void Assets(bool art = true);

engine::GameObject* BuildShopPopup(engine::Transform* parent);
engine::GameObject* BuildGhitarItem(engine::Transform* parent);
engine::GameObject* BuildFxPickItem(engine::Transform* parent);
engine::GameObject* BuildSettingPopup(engine::Transform* parent);
engine::GameObject* BuildCalibrationPopup(engine::Transform* parent);
engine::GameObject* BuildControlsPopup(engine::Transform* parent);
engine::GameObject* BuildRewardPopup(engine::Transform* parent);
engine::GameObject* BuildGiftPopup(engine::Transform* parent);
engine::GameObject* BuildEffectGetRewardGem(engine::Transform* parent);
engine::GameObject* BuildLevelUpPopup(engine::Transform* parent);
engine::GameObject* BuildTutorialPopup(engine::Transform* parent);
engine::GameObject* BuildAchievementPopup(engine::Transform* parent);

}  // namespace MenuPopupTemplates
