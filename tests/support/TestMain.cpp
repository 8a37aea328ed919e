#include <gtest/gtest.h>

#include <memory>

#include "engine/core/World.h"
#include "TestDataDir.h"

namespace {

// Every test runs in a world of its own, made before its fixture and destroyed after it,
// so nothing one test leaves behind reaches the next.
class WorldPerTest : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override { m_world = std::make_unique<engine::World>(); }
    void OnTestEnd(const testing::TestInfo&) override {
        m_world.reset();
        for (const auto& dir : FoldersLeftForAfterTheWorld()) {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
        FoldersLeftForAfterTheWorld().clear();
    }

private:
    std::unique_ptr<engine::World> m_world;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new WorldPerTest);
    return RUN_ALL_TESTS();
}
