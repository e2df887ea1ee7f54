// Particle bursts: short-lived sprites thrown out from the object's origin, fading as they fly.
#pragma once

#include "engine/ui/Sprite.h"

#include <cstdint>
#include <vector>

namespace eng {

class ParticleBurst : public Widget {
  public:
    std::string spriteName; // a sprite of any atlas; empty draws squares
    float startSize = 24;   // design units; scaled by the owner for other root scales
    float endSize = 8;
    float lifetime = 0.6f;                // seconds
    float minSpeed = 150, maxSpeed = 400; // design units per second
    float gravity = -600;                 // design units per second squared
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};
    std::uint32_t seed = 12345; // fixed so that runs repeat exactly

    void Emit(int count);
    bool Alive() const { return !particles.empty(); }
    std::size_t Count() const { return particles.size(); }
    void Step(double dt);
    bool IsDrawable() const override { return !particles.empty(); }
    bool Fill(DrawSink& sink, TextureId& texture, const Affine2D& worldToPixels) override;

  private:
    struct Particle {
        Vec2 pos, vel;
        float age = 0;
        float spin = 0;
    };
    float Random01();
    std::vector<Particle> particles;
    SpriteRef ref;
    std::string resolvedName;
};

} // namespace eng
