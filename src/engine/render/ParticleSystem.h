#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/render/Gradient.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = 10;
    int cycles = 1;  // 0: every interval for the whole cycle
    float interval = 0.01f;
};

enum class ParticleSimulationSpace { Local, World };
enum class ParticleShapeType { Point, Circle, Cone, Box };
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

// A particle emitter and its particles: bursts and a rate over time within a cycle of
// `duration` seconds (looping or not), lifetime, speed, size, rotation and colour at
// birth, size and colour over life, gravity. Play on enable (playOnAwake), Play / Stop /
// Clear / Emit, with children by default. Particles are quads of its sprite, or soft-less
// discs when it has none. Simulated in Update on scaled time (or unscaled, if set).
// A component of its object.
class ParticleSystem : public Renderer {
public:
    struct MainModule {
        float duration = 5.f;
        bool loop = true;
        MinMax startDelay{0.f};
        MinMax startLifetime{5.f};
        MinMax startSpeed{5.f};
        MinMax startSize{1.f};
        MinMax startRotation{0.f};  // degrees
        Color startColor = Color::white();
        Color startColor2 = Color::white();  // birth colour is random between the two
        float gravityModifier = 0.f;         // times 9.81 units / s^2 downwards
        bool playOnAwake = true;
        int maxParticles = 1000;
        ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
        bool useUnscaledTime = false;
        float simulationSpeed = 1.f;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.f;
        std::vector<ParticleBurst> bursts;
    };
    struct ShapeModule {
        bool enabled = true;
        ParticleShapeType shapeType = ParticleShapeType::Cone;
        float radius = 1.f;
        float angle = 25.f;  // cone half-angle, degrees, around local +y
        float arc = 360.f;   // circle: degrees of the arc used
        Vector2 boxSize{1, 1};
        bool randomDirection = false;
    };
    struct SizeOverLifetimeModule {
        bool enabled = false;
        FloatCurve size{1.f, 0.f};
    };
    struct ColorOverLifetimeModule {
        bool enabled = false;
        Gradient color{Color::white(), Color::white().WithAlpha(0)};
    };
    struct RotationOverLifetimeModule {
        bool enabled = false;
        MinMax angularVelocity{0.f};  // degrees / s
    };

    struct Particle {
        Vector2 position;  // world or local, by simulation space
        Vector2 velocity;
        float rotation = 0, angularVelocity = 0;
        float startSize = 1;
        Color startColor;
        float lifetime = 1, age = 0;
        float currentSize() const;
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    SizeOverLifetimeModule sizeOverLifetime;
    ColorOverLifetimeModule colorOverLifetime;
    RotationOverLifetimeModule rotationOverLifetime;

    const SpritePtr& sprite() const { return m_sprite; }
    void SetSprite(SpritePtr s) { m_sprite = std::move(s); }

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Births `count` particles now, playing or not.
    void Emit(int count);
    // Advances by `dt` seconds as Update would.
    void Simulate(float dt);
    // Restarts the random sequence (tests).
    void SetRandomSeed(uint32_t seed) { m_rng.seed(seed); }

    bool isPlaying() const { return m_playing; }
    bool isEmitting() const { return m_playing && m_emitting; }
    bool isPaused() const { return m_paused; }
    bool isStopped() const { return !m_playing && m_particles.empty(); }
    // Also true while only particles remain (as the engine's "alive" check).
    bool IsAlive(bool withChildren = true) const;
    int particleCount() const { return static_cast<int>(m_particles.size()); }
    const std::vector<Particle>& particles() const { return m_particles; }
    // Seconds into the current cycle.
    float time() const { return m_time; }

    void Update() override;
    Bounds bounds() const override;
    void Draw(DrawContext& ctx) const override;

protected:
    void OnRendererEnable() override;
    void OnRendererDisable() override;

private:
    void StepSelf(float dt);
    void EmitOne();
    float Random(MinMax m);
    std::vector<ParticleSystem*> Family(bool withChildren);

    SpritePtr m_sprite;
    std::vector<Particle> m_particles;
    bool m_playing = false, m_emitting = false, m_paused = false;
    float m_time = 0, m_delayLeft = 0, m_emitAccumulator = 0;
    std::vector<int> m_burstFired;
    std::mt19937 m_rng{0x5eedu};
};

}  // namespace engine
