/*
 * Emits particles and moves them in world space, one simulate() call per step. play() restarts the
 * cycle and emits the burst; each step then moves and ages the live particles, removes the dead
 * and emits last, so a new particle first moves in the next step. When a one-shot cycle runs out,
 * `playing` outlasts `emitting` until `live` is empty, whereas stop() ends both at once and leaves
 * the particles to finish.
 */
#include "platform/fx/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/content/type_registry.h"
#include "platform/scene/game_object.h"

namespace platform {

namespace {
constexpr float worldGravity = 9.81f;
// Bounds `maxParticles` and also what one step may emit, which keeps the conversion from float to
// int in simulate() in range.
constexpr int particleLimit = 100000;

// NaN, infinities and negative values all become 0.
float nonNegative(float v) { return std::isfinite(v) && v > 0 ? v : 0; }
}  // namespace

void ParticleSystem::describe(TypeBuilder<ParticleSystem>& t) {
    t.field("duration", &ParticleSystem::duration)
        .field("looping", &ParticleSystem::looping)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("rate", &ParticleSystem::rate)
        .field("burst", &ParticleSystem::burst)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("speed", &ParticleSystem::speed)
        .field("size", &ParticleSystem::size)
        .field("color", &ParticleSystem::color)
        .field("gravity", &ParticleSystem::gravity)
        .field("spread", &ParticleSystem::spread)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .operation("play", &ParticleSystem::play)
        .operation("stop", &ParticleSystem::stop)
        .operation("clear", &ParticleSystem::clear);
}

// Each system draws from its own generator, seeded by its creation order, so effects never
// change the game's own random draws and a run stays the same for a given seed.
void ParticleSystem::awake() { rng.reseed(serial()); }

void ParticleSystem::onEnable() {
    if (playOnAwake) play();
}

// clear() also resets `playing`; otherwise play() would return early when the object is enabled
// again.
void ParticleSystem::onDisable() { clear(); }

void ParticleSystem::play() {
    if (playing || !gameObject().activeInHierarchy()) return;
    playing = true;
    emitting = true;
    elapsed = 0;
    owed = 0;
    emit(burst);
}

void ParticleSystem::stop() {
    playing = false;
    emitting = false;
}

void ParticleSystem::clear() {
    stop();
    live.clear();
}

Vector3 ParticleSystem::emissionDirection() {
    float cone =
        std::clamp(std::isfinite(spread) ? spread : 0.0f, 0.0f, 180.0f) * std::numbers::pi_v<float> / 180;
    // Drawing the cosine evenly, not the angle, spreads directions evenly over the cone instead of
    // crowding them round the axis. A spread of 60 draws from 0.5 to 1, and 180 draws from -1 to
    // 1, the whole sphere.
    float cosTheta = rng.range(std::cos(cone), 1.0f);
    float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
    float phi = rng.range(0.0f, 2 * std::numbers::pi_v<float>);
    Vector3 local{sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
    return transform().transformDirection(local);
}

void ParticleSystem::emit(int count) {
    // Negative when `maxParticles` was lowered below the number alive: nothing is emitted then,
    // and none are removed.
    int room = std::clamp(maxParticles, 0, particleLimit) - int(live.size());
    count = std::min(count, room);
    if (count <= 0) return;
    Vector3 origin = transform().position();
    float s = nonNegative(speed);
    for (int i = 0; i < count; ++i) {
        Particle p;
        p.position = origin;
        p.velocity = emissionDirection() * s;
        p.lifetime = nonNegative(lifetime);
        p.size = nonNegative(size);
        p.color = color;
        live.push_back(p);
    }
}

void ParticleSystem::simulate(float seconds) {
    // Written this way round so that NaN returns too.
    if (!(seconds > 0)) return;
    float fall = worldGravity * (std::isfinite(gravity) ? gravity : 0) * seconds;
    for (Particle& p : live) {
        p.velocity.y -= fall;
        p.position += p.velocity * seconds;
        p.age += seconds;
        float left = p.lifetime > 0 ? 1 - p.age / p.lifetime : 0;
        // Worked out from the system's alpha each step, so the fade does not compound.
        p.color.a = color.a * std::max(0.0f, left);
    }
    std::erase_if(live, [](const Particle& p) { return p.age >= p.lifetime; });

    if (emitting) {
        float cycle = nonNegative(duration);
        // A one-shot emits only for the part of the step inside its cycle: duration 1, elapsed
        // 0.75 and a step of 0.5 leave 0.25 seconds, which is 2 particles at rate 8.
        float window = looping ? seconds : std::clamp(cycle - elapsed, 0.0f, seconds);
        owed += nonNegative(rate) * window;
        // A huge rate or step cannot emit more than the system may hold.
        float whole = std::min(std::floor(owed), float(particleLimit));
        owed -= whole;
        // Most frames a slow emitter owes only a fraction of a particle.
        if (whole > 0) emit(int(whole));
        elapsed += seconds;
        if (elapsed >= cycle) {
            if (!looping) {
                emitting = false;
            } else if (cycle > 0) {
                // Keeps the overshoot, so cycles do not drift: with duration 1, an elapsed 1.25
                // goes on from 0.25.
                elapsed = std::fmod(elapsed, cycle);
                emit(burst);
            }
        }
    }
    if (playing && !emitting && live.empty()) playing = false;
}

}  // namespace platform
