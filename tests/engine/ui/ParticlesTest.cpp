// Tests of particle bursts: they live for their lifetime, then the burst is empty and draws nothing.
#include "engine/ui/Particles.h"
#include "engine/core/Engine.h"
#include "engine/ui/UISystem.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

class ParticlesTest : public ::testing::Test {
  protected:
    Engine engine{std::make_unique<ManualClock>(LocalDateTime{})};
    UISystem ui{engine};

    ParticleBurst* Burst(const char* name) {
        auto* b = engine.CreateObject(name)->AddComponent<ParticleBurst>();
        b->lifetime = 0.5f;
        return b;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.Frame(1.0 / 60);
        }
    }
};

TEST_F(ParticlesTest, ParticlesExpireAfterTheirLifetime) {
    ParticleBurst* b = Burst("Stars");
    EXPECT_FALSE(b->IsDrawable());
    b->Emit(12);
    EXPECT_EQ(b->Count(), 12u);
    Frames(15);
    b->Emit(3); // a second wave lives on after the first
    Frames(14);
    EXPECT_EQ(b->Count(), 15u);
    EXPECT_TRUE(b->IsDrawable());
    Frames(1); // 0.5 s: the first wave is gone
    EXPECT_EQ(b->Count(), 3u);
    Frames(15);
    EXPECT_FALSE(b->Alive());
    EXPECT_FALSE(b->IsDrawable());
    DrawSink sink;
    TextureId tex = 0;
    EXPECT_FALSE(b->Fill(sink, tex, WorldToPixels(720, 1280)));
}

TEST_F(ParticlesTest, BurstsWithTheSameSeedRepeatExactly) {
    ParticleBurst* a = Burst("A");
    ParticleBurst* b = Burst("B");
    a->Emit(8);
    b->Emit(8);
    Frames(10);
    DrawSink sa, sb;
    TextureId ta = 0, tb = 0;
    ASSERT_TRUE(a->Fill(sa, ta, WorldToPixels(720, 1280)));
    ASSERT_TRUE(b->Fill(sb, tb, WorldToPixels(720, 1280)));
    EXPECT_EQ(sa.vertices.size(), 8u * 4);
    EXPECT_EQ(sa.vertices, sb.vertices);
}

} // namespace
} // namespace eng
