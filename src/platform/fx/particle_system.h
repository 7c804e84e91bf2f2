#pragma once

#include <span>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/random.h"
#include "platform/fx/particle.h"
#include "platform/scene/component.h"

namespace platform {

template <class T>
class TypeBuilder;

// An emitter simulated on the CPU on the scaled clock. Particles are emitted at the object's
// position, within `spread` degrees of its up axis, and then fly in world space on their own.
// Emission lasts `duration` seconds (for ever when `looping`); stop() ends emission and lets the
// live particles finish. At most `maxParticles` live at once; further emission is dropped.
class ParticleSystem final : public Component {
public:
    float duration = 1;  // seconds of emission per cycle
    bool looping = false;
    bool playOnAwake = true;  // plays whenever the object becomes active
    float rate = 10;          // particles per second while emitting
    int burst = 0;            // particles emitted at once when play() starts
    float lifetime = 1;       // seconds
    float speed = 1;          // units per second at emission
    float size = 0.2f;        // world units across
    Color color = Color::white();
    float gravity = 0;  // multiple of the world's gravity (9.81 units/s² down)
    float spread = 30;  // degrees from the up axis; 180 emits in every direction
    int maxParticles = 500;

    static void describe(TypeBuilder<ParticleSystem>& t);

    // Starts emission from the beginning of a cycle; does nothing while already playing.
    void play();
    // Stops emission; live particles finish their lifetimes.
    void stop();
    // Stops emission and removes every live particle.
    void clear();
    // From play() until stop(), or until a non-looping system has emitted for `duration` and its
    // last particle has died.
    bool isPlaying() const { return playing; }
    bool isEmitting() const { return emitting; }
    // Playing, or particles still alive.
    bool isAlive() const { return playing || !live.empty(); }

    std::span<const Particle> particles() const { return live; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    // Frame step 9 (the particle world): move, age and emit.
    void simulate(float seconds);

private:
    void emit(int count);
    Vector3 emissionDirection();

    std::vector<Particle> live;
    Random rng;
    float elapsed = 0;
    float owed = 0;  // fraction of a particle carried to the next frame
    bool playing = false;
    bool emitting = false;
};

}  // namespace platform
