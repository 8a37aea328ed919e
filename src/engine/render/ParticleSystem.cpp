/*
 * Simulates and draws a pool of particles. Play arms the emitter; Update passes the frame's time
 * through Simulate to StepSelf, which ages, moves and removes particles before emitting new ones
 * through EmitOne. Draw and bounds then read the same list. Three flags carry the state:
 * m_emitting means new particles may be born, m_playing lasts until the remaining ones have died,
 * and m_paused freezes both.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/QualitySettings.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/DrawContext.h"
#include "engine/render/SpriteDraw.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// Downward acceleration at a gravityModifier of 1, in units per second squared.
constexpr float kGravity = 9.81f;

// A soft-edged white disc, the look of a particle without a sprite.
SpritePtr MakeParticleSprite() {
    constexpr int n = 32;
    std::vector<uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Maps pixel centres to -1..1: column 0 gives -0.96875 and column 16 gives 0.03125.
            float dx = (static_cast<float>(x) + 0.5f) / n * 2.f - 1.f;
            float dy = (static_cast<float>(y) + 0.5f) / n * 2.f - 1.f;
            float d = std::sqrt(dx * dx + dy * dy);
            // One pixel is 1/16 in these units, so alpha falls from 1 at distance 0.9375 to 0 at
            // the rim, a fade one pixel wide.
            float a = Mathf::Clamp01((1.f - d) * n * 0.5f);
            uint8_t* p = &px[static_cast<size_t>((y * n + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(a * 255.f);
        }
    return Sprite::Create(Texture::FromPixels(n, n, std::move(px)), Rect{0, 0, n, n}, {0.5f, 0.5f}, n);
}
// Kept in the world, so its particle systems share one default texture.
struct ParticleSpriteSlot {
    SpritePtr sprite = MakeParticleSprite();
};
const SpritePtr& DefaultParticleSprite() { return CurrentWorld().Get<ParticleSpriteSlot>().sprite; }
}  // namespace

// Size at birth; the size curve is applied in Draw.
float ParticleSystem::Particle::currentSize() const { return startSize; }

float ParticleSystem::Random(MinMax m) {
    // A constant range returns without using up a random number.
    if (m.min == m.max) return m.min;
    // The distribution needs its ends in order, so a range given as 5 to 2 is read as 2 to 5.
    std::uniform_real_distribution<float> d(std::min(m.min, m.max), std::max(m.min, m.max));
    return d(m_rng);
}

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
    if (!withChildren) return {this};
    return gameObject()->GetComponentsInChildren<ParticleSystem>(true);
}

// A paused system resumes where it stopped, one still emitting is left alone, and otherwise the
// clock, delay and bursts start over. Particles left from an earlier run are kept.
void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren)) {
        if (ps->m_paused) {
            ps->m_paused = false;
            continue;
        }
        if (ps->m_playing && ps->m_emitting) continue;
        ps->m_playing = true;
        ps->m_emitting = true;
        ps->m_time = 0;
        ps->m_emitAccumulator = 0;
        ps->m_delayLeft = ps->Random(ps->main.startDelay);
        ps->m_burstFired.assign(ps->emission.bursts.size(), 0);
    }
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    for (ParticleSystem* ps : Family(withChildren)) {
        ps->m_emitting = false;
        // Simulate does nothing while paused, so the remaining particles could not age out if this
        // stayed set.
        ps->m_paused = false;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) {
            ps->m_particles.clear();
            ps->m_playing = false;
        }
        // With particles left, m_playing stays true until StepSelf sees the last one die.
        if (ps->m_particles.empty()) ps->m_playing = false;
    }
}

void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren))
        if (ps->m_playing) ps->m_paused = true;
}

void ParticleSystem::Clear(bool withChildren) {
    // The flags are untouched, so a system that is emitting carries on.
    for (ParticleSystem* ps : Family(withChildren)) ps->m_particles.clear();
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    auto family = withChildren ? gameObject()->GetComponentsInChildren<ParticleSystem>(true)
                               : std::vector<ParticleSystem*>{const_cast<ParticleSystem*>(this)};
    // An emitting system counts as alive even before its first particle, for instance during its
    // start delay.
    for (ParticleSystem* ps : family)
        if (ps->m_emitting && ps->m_playing)
            return true;
        else if (!ps->m_particles.empty())
            return true;
    return false;
}

void ParticleSystem::EmitOne() {
    // The quality budget shrinks the cap but leaves room for one: 100 at 0.25 gives 25, while 3 at
    // 0.25 gives 0, raised to 1.
    int cap = main.maxParticles;
    if (float budget = QualitySettings::particleBudget(); budget < 1.f)
        cap = std::max(1, static_cast<int>(static_cast<float>(cap) * budget));
    // At the cap the new particle is dropped; no older one makes way for it.
    if (static_cast<int>(m_particles.size()) >= cap) return;
    Particle p;
    // Without a shape, particles start at the origin and head up.
    Vector2 pos{}, dir{0, 1};
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    if (shape.enabled) {
        switch (shape.shapeType) {
            case ParticleShapeType::Point: break;
            case ParticleShapeType::Circle: {
                float a = unit(m_rng) * shape.arc * Mathf::Deg2Rad;
                // The square root spreads particles evenly by area; a draw of 0.25 lands at half
                // the radius, which encloses a quarter of the disc.
                float r = shape.radius * std::sqrt(unit(m_rng));
                dir = {std::cos(a), std::sin(a)};
                pos = dir * r;
                break;
            }
            case ParticleShapeType::Cone: {
                // Measured from straight up to either side: an angle of 30 gives directions from
                // -30 to 30 degrees.
                float a = (unit(m_rng) * 2.f - 1.f) * shape.angle * Mathf::Deg2Rad;
                dir = {-std::sin(a), std::cos(a)};
                pos = {(unit(m_rng) * 2.f - 1.f) * shape.radius, 0};
                break;
            }
            case ParticleShapeType::Box:
                pos = {(unit(m_rng) - 0.5f) * shape.boxSize.x, (unit(m_rng) - 0.5f) * shape.boxSize.y};
                break;
        }
        // Replaces the direction but keeps the position the shape chose.
        if (shape.randomDirection) {
            float a = unit(m_rng) * 2.f * Mathf::PI;
            dir = {std::cos(a), std::sin(a)};
        }
    }
    Vector2 vel = dir * Random(main.startSpeed);
    if (main.simulationSpace == ParticleSimulationSpace::World) {
        Vector2 o = transform()->TransformPoint({0, 0, 0});
        pos = transform()->TransformPoint(pos);
        // Subtracting the transformed origin removes the object's translation, leaving rotation
        // and scale to act on the velocity.
        vel = Vector2(transform()->TransformPoint(vel)) - o;
    }
    p.position = pos;
    p.velocity = vel;
    // The floor keeps age divided by lifetime finite in Draw.
    p.lifetime = std::max(1e-3f, Random(main.startLifetime));
    p.startSize = Random(main.startSize);
    p.rotation = Random(main.startRotation);
    p.angularVelocity = rotationOverLifetime.enabled ? Random(rotationOverLifetime.angularVelocity) : 0.f;
    // One random fraction for the whole colour, so the result lies on the line between the two.
    p.startColor = Color::Lerp(main.startColor, main.startColor2, unit(m_rng));
    m_particles.push_back(p);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::Update() {
    float dt = main.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    Simulate(dt);
}

void ParticleSystem::Simulate(float dt) {
    if (m_paused || dt <= 0) return;
    StepSelf(dt * main.simulationSpeed);
}

void ParticleSystem::StepSelf(float dt) {
    // Age and move what exists first, so particles born this step start at age 0.
    const float g = main.gravityModifier * kGravity;
    for (auto& p : m_particles) {
        p.age += dt;
        // Velocity changes before position, so gravity acts from the first step. In local space
        // this is the object's own y axis.
        p.velocity.y -= g * dt;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
    }
    // Done before emission, so places freed in this step are open to new particles under the cap.
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (m_playing && m_emitting) {
        float step = dt;
        // The delay uses up part of the step: with 0.3 s left and a step of 0.5 s, emission gets
        // 0.2 s.
        if (m_delayLeft > 0) {
            float used = std::min(m_delayLeft, step);
            m_delayLeft -= used;
            step -= used;
        }
        // Splits a step at the end of the cycle. With duration 1, time 0.9 and step 0.3, it
        // advances 0.1, wraps to 0 if looping, then advances 0.2.
        while (step > 0 && m_emitting) {
            float cycleLeft = main.duration - m_time;
            float advance = std::min(step, std::max(cycleLeft, 0.f));
            float to = m_time + advance;
            if (emission.enabled) {
                // Fractions carry over: a rate of 10 over 0.25 s gives 2.5, so two are emitted and
                // 0.5 waits.
                m_emitAccumulator += emission.rateOverTime * advance;
                int n = static_cast<int>(m_emitAccumulator);
                m_emitAccumulator -= static_cast<float>(n);
                Emit(n);
                // The burst list can change after Play; a new size restarts the counts so the
                // index below stays in range.
                if (m_burstFired.size() != emission.bursts.size()) m_burstFired.assign(emission.bursts.size(), 0);
                for (size_t i = 0; i < emission.bursts.size(); ++i) {
                    const ParticleBurst& b = emission.bursts[i];
                    // Zero or fewer cycles stands for 1048576, in effect no limit within a cycle
                    // of the system.
                    int cycles = b.cycles > 0 ? b.cycles : 1 << 20;
                    while (m_burstFired[i] < cycles) {
                        // Time 0.5 and interval 0.2 give 0.5, 0.7, 0.9. The floor on the interval
                        // keeps repeats from falling on one instant.
                        float at = b.time + static_cast<float>(m_burstFired[i]) * std::max(b.interval, 1e-4f);
                        // Fired in order and counted, so a burst at 0 s fires on the first step.
                        if (at > to || at > main.duration) break;
                        Emit(b.count);
                        ++m_burstFired[i];
                    }
                }
            }
            m_time = to;
            step -= advance;
            if (m_time >= main.duration) {
                if (main.loop) {
                    m_time = 0;
                    m_burstFired.assign(emission.bursts.size(), 0);
                } else {
                    // Ends births only; living particles play out, and the check after the loop
                    // then clears m_playing.
                    m_emitting = false;
                }
            }
            // With a duration of zero no time is used up, and a looping system would otherwise
            // spin here without end.
            if (advance <= 0) break;
        }
    }
    if (m_playing && !m_emitting && m_particles.empty()) m_playing = false;
}

Bounds ParticleSystem::bounds() const {
    if (m_particles.empty()) return Renderer::bounds();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (auto& p : m_particles) {
        Vector2 w = main.simulationSpace == ParticleSimulationSpace::World
                        ? p.position
                        : Vector2(transform()->TransformPoint(p.position));
        // A full size on either side, not half, covers a rotated square, whose half diagonal is
        // about 0.71 of its side.
        x0 = std::min(x0, w.x - p.startSize), y0 = std::min(y0, w.y - p.startSize);
        x1 = std::max(x1, w.x + p.startSize), y1 = std::max(y1, w.y + p.startSize);
    }
    return {{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, transform()->position().z}, {x1 - x0, y1 - y0, 0}};
}

void ParticleSystem::Draw(DrawContext& ctx) const {
    if (m_particles.empty()) return;
    const SpritePtr& sprite = m_sprite ? m_sprite : DefaultParticleSprite();
    const bool local = main.simulationSpace == ParticleSimulationSpace::Local;
    Vector2 o = transform()->TransformPoint({0, 0, 0});
    // The object's unit axes in world space, so local positions can be mapped below without a
    // transform call per particle.
    Vector2 ax = Vector2(transform()->TransformPoint({1, 0, 0})) - o;
    Vector2 ay = Vector2(transform()->TransformPoint({0, 1, 0})) - o;
    // One factor for both directions, so a scale of 2 by 1 enlarges particles by 2 without
    // stretching them.
    float scale = local ? std::max(ax.Magnitude(), ay.Magnitude()) : 1.f;
    Vector2 aspect = sprite->size();
    float longest = std::max(aspect.x, aspect.y);
    // Makes size the longer side: a sprite twice as wide as high gets 1 by 0.5.
    aspect = longest > 0 ? aspect / longest : Vector2{1, 1};
    for (const Particle& p : m_particles) {
        float t = p.age / p.lifetime;
        float size = p.startSize * (sizeOverLifetime.enabled ? sizeOverLifetime.size.Evaluate(t) : 1.f) * scale;
        if (size <= 0) continue;
        Color c = p.startColor;
        if (colorOverLifetime.enabled) c = c * colorOverLifetime.color.Evaluate(t);
        Vector2 centre = local ? o + ax * p.position.x + ay * p.position.y : p.position;
        float r = p.rotation * Mathf::Deg2Rad;
        // Built from the particle's rotation alone; the object's rotation moves local particles
        // but does not turn their sprites.
        Vector2 ux{std::cos(r), std::sin(r)}, uy{-std::sin(r), std::cos(r)};
        LocalFrame frame{centre, ux, uy};
        Rect box{-0.5f * size * aspect.x, -0.5f * size * aspect.y, size * aspect.x, size * aspect.y};
        DrawSpriteBox(ctx, *sprite, frame, box, c, false, sprite->pixelsPerUnit(), maskInteraction());
    }
}

void ParticleSystem::OnRendererEnable() {
    // Starts this system alone; a child system has the same hook and its own playOnAwake.
    if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnRendererDisable() {
    m_particles.clear();
    // Clearing the pause too makes the next Play start afresh instead of resuming.
    m_playing = m_emitting = m_paused = false;
}

}  // namespace engine
