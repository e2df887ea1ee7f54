// Particle burst simulation and drawing.
#include "engine/ui/Particles.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

namespace eng {

// Emit adds particles at the origin with random directions and speeds, Step ages and moves them,
// and Fill draws the survivors as quads that blend from start to end size and colour. The random
// numbers come from a xorshift generator whose state is seed, so the same seed and calls repeat
// the same burst. A seed of zero would stay zero. The low 24 bits fit a float exactly, which keeps
// results below 1.
float ParticleBurst::Random01() {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return (seed & 0xffffff) / static_cast<float>(0x1000000);
}

void ParticleBurst::Emit(int count) {
    for (int i = 0; i < count; ++i) {
        float angle = Random01() * 6.2831853f;
        float speed = minSpeed + (maxSpeed - minSpeed) * Random01();
        particles.push_back(
            {{0, 0}, {std::cos(angle) * speed, std::sin(angle) * speed}, 0, Random01() * 360});
    }
}

void ParticleBurst::Step(double dt) {
    if (particles.empty()) {
        return;
    }
    float fdt = static_cast<float>(dt);
    for (auto& p : particles) {
        p.age += fdt;
        // Velocity changes before position, so gravity already acts on this step's movement.
        p.vel.y += gravity * fdt;
        p.pos = p.pos + p.vel * fdt;
    }
    std::erase_if(particles, [this](const Particle& p) { return p.age >= lifetime; });
}

bool ParticleBurst::Fill(DrawSink& sink, TextureId& texture, const Affine2D& worldToPixels) {
    if (particles.empty()) {
        return false;
    }
    // The sprite is looked up only when its name changes; a failed lookup is remembered too.
    if (resolvedName != spriteName) {
        resolvedName = spriteName;
        ref = spriteName.empty() ? SpriteRef{} : GetEngine().Res().FindSprite(spriteName);
    }
    Affine2D m = worldToPixels * gameObject->WorldMatrix();
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    texture = 0;
    if (ref.Valid() && ref.texture.Valid()) {
        texture = ref.texture.id;
        float tw = static_cast<float>(ref.texture.width), th = static_cast<float>(ref.texture.height);
        u0 = ref.sprite->x / tw;
        u1 = (ref.sprite->x + ref.sprite->w) / tw;
        v0 = ref.sprite->y / th;
        v1 = (ref.sprite->y + ref.sprite->h) / th;
    }
    float alpha = FinalAlpha();
    for (const auto& p : particles) {
        float t = std::clamp(p.age / lifetime, 0.0f, 1.0f);
        // Halfway through its life a particle going from size 24 to 8 is 16 across, so half is 8.
        float half = (startSize + (endSize - startSize) * t) * 0.5f;
        Color c = Color::Lerp(startColor, endColor, t);
        c.a *= alpha;
        Vec2 q[4] = {m.Apply({p.pos.x - half, p.pos.y - half}), m.Apply({p.pos.x - half, p.pos.y + half}),
                     m.Apply({p.pos.x + half, p.pos.y + half}), m.Apply({p.pos.x + half, p.pos.y - half})};
        sink.Quad(q, u0, v0, u1, v1, c);
    }
    return true;
}

} // namespace eng
