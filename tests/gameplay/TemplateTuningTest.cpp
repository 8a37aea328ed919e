#include <gtest/gtest.h>

#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "gameplay/ObstacleBonus.h"
#include "LevelFixture.h"

// A level's object templates carry the tuning of the build that made them: a bonus
// pick-up pays what the designer set for this level, not what an earlier one was tuned to.
class TemplateTuningTest : public LevelFixture {
protected:
    int ScoreBonusPays(int value) {
        m_tuning.bonusScoreValue = value;
        Load({});
        engine::GameObject* bonus = engine::Instantiate(engine::PrefabRegistry::Get("EnemyBonusScore"));
        EXPECT_NE(bonus, nullptr);
        return bonus ? bonus->GetComponent<ObstacleBonus>()->_reward._valueBonus : -1;
    }
};

TEST_F(TemplateTuningTest, TheLevelBuiltAgainPaysItsNewBonus) {
    EXPECT_EQ(ScoreBonusPays(10), 10);
    EXPECT_EQ(ScoreBonusPays(77), 77);
}

TEST_F(TemplateTuningTest, ANewWorldKeepsNothingOfTheOldLevel) {
    EXPECT_EQ(ScoreBonusPays(10), 10);
    engine::World next;
    FreshGameWorld("strumline-template-tuning");
    engine::AudioSystem::UseHeadless(true);
    EXPECT_FALSE(engine::PrefabRegistry::Has("EnemyBonusScore"));
    EXPECT_EQ(GameManager::Instance(), nullptr);
    EXPECT_EQ(ScoreBonusPays(77), 77);
}
