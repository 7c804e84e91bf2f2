/*
 * Drives particle systems through a whole App at a fixed 60 Hz step and checks how many particles
 * live, where they are, and what the playing, emitting and alive states report. Most tests set up
 * a system on an inactive object, activate it so that it plays on awake, then run a counted number
 * of frames to reach a known moment. Expected counts and ages follow from rate, duration and
 * lifetime, with some slack for rounding at frame edges. The last two tests go through content
 * instead, finding effect templates, fields and operations by name.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/app/app.h"
#include "platform/content/content.h"
#include "platform/content/type_registry.h"
#include "platform/fx/particle_system.h"
#include "platform/fx/particle_world.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

using namespace platform;

namespace {
constexpr double frame = 1.0 / 60;

// Configured while inactive, as content does, so playOnAwake sees the final fields.
ParticleSystem& makeSystem(App& app, const std::function<void(ParticleSystem&)>& configure) {
    GameObject& go = app.scene().createObject("effect");
    go.setActive(false);
    ParticleSystem& p = go.addComponent<ParticleSystem>();
    configure(p);
    // A burst comes out inside this call, so a caller can count its particles before the first
    // tick.
    go.setActive(true);
    return p;
}

// Takes frames rather than seconds: 30 frames are half a second at time scale 1.
void run(App& app, int frames) {
    for (int i = 0; i < frames; ++i) app.tick(frame);
}
}  // namespace

TEST(ParticleSystem, BurstThenRateForTheDuration) {
    App app;
    ParticleSystem& p = makeSystem(app, [](ParticleSystem& s) {
        s.burst = 5;
        s.rate = 60;
        s.duration = 0.5f;
        s.lifetime = 10;
    });
    EXPECT_TRUE(p.isPlaying());
    EXPECT_EQ(p.particles().size(), 5u);
    run(app, 30);
    // The burst gives 5 and 0.5 s at 60 a second gives 30 more. The slack of one covers a particle
    // falling on either side of the last frame's edge.
    EXPECT_NEAR(double(p.particles().size()), 35, 1);
    EXPECT_FALSE(p.isEmitting());
    run(app, 30);
    EXPECT_NEAR(double(p.particles().size()), 35, 1) << "emission ends with the duration";
    EXPECT_TRUE(p.isPlaying()) << "until its last particle dies";
}

TEST(ParticleSystem, StopEndsEmissionAndLiveParticlesFinish) {
    App app;
    ParticleSystem& p = makeSystem(app, [](ParticleSystem& s) {
        s.looping = true;
        s.rate = 120;
        s.lifetime = 0.5f;
    });
    // Ten frames are 1/6 s, so about 20 particles are out and none has reached its 0.5 s lifetime.
    run(app, 10);
    std::size_t alive = p.particles().size();
    EXPECT_GT(alive, 10u);
    p.stop();
    // After a stop the two states part: playing turns false at once, while alive stays true until
    // the last particle dies.
    EXPECT_FALSE(p.isPlaying());
    EXPECT_TRUE(p.isAlive());
    run(app, 1);
    EXPECT_LE(p.particles().size(), alive);
    EXPECT_GT(p.particles().size(), 0u);
    // With the frame before, 31 frames have passed since the stop, about 0.52 s, so even the
    // youngest particle has outlived its 0.5 s.
    run(app, 30);
    EXPECT_EQ(p.particles().size(), 0u);
    EXPECT_FALSE(p.isAlive());
    p.play();
    EXPECT_TRUE(p.isPlaying());
}

TEST(ParticleSystem, PlayingFollowsLoopingDurationAndLifetime) {
    struct Case {
        bool looping;
        float duration, lifetime;
        int frames;
        bool playing;
    };
    // Emission ends at 0.2 s and the last particle lives 0.5 s more, so playing should end near
    // 0.7 s; the first two cases fall on either side of that.
    const Case cases[] = {{false, 0.2f, 0.5f, 30, true},   // 0.5 s: still particles from the last emission
                          {false, 0.2f, 0.5f, 45, false},  // 0.75 s: the last one has died
                          {true, 0.2f, 0.5f, 600, true},
                          {false, 0, 0.5f, 2, false}};  // nothing to emit
    for (Case c : cases) {
        App app;
        ParticleSystem& p = makeSystem(app, [&](ParticleSystem& s) {
            s.looping = c.looping;
            s.duration = c.duration;
            s.lifetime = c.lifetime;
            s.rate = 50;
        });
        run(app, c.frames);
        EXPECT_EQ(p.isPlaying(), c.playing) << c.looping << " " << c.duration << " " << c.frames;
    }
}

TEST(ParticleSystem, ParticlesFlyUpFallWithGravityAndFade) {
    App app;
    ParticleSystem& p = makeSystem(app, [](ParticleSystem& s) {
        s.transform().setPosition({1, 2, 3});
        s.burst = 1;
        // With no rate and no spread, the burst's single particle goes straight up, so its path
        // can be worked out by hand.
        s.rate = 0;
        s.spread = 0;
        s.speed = 4;
        s.gravity = 1;
        s.lifetime = 2;
        s.size = 0.5f;
        s.color = {1, 0.5f, 0, 0.8f};
    });
    ASSERT_EQ(p.particles().size(), 1u);
    EXPECT_EQ(p.particles()[0].position, (Vector3{1, 2, 3}));
    run(app, 30);
    const Particle& q = p.particles()[0];
    // 0.5 s up at 4 units/s against 9.81 units/s²: about 2 - 1.23 above the start.
    EXPECT_NEAR(q.position.y, 2 + 2 - 0.5 * 9.81 * 0.25, 0.1);
    EXPECT_NEAR(q.position.x, 1, 1e-4);
    EXPECT_NEAR(q.position.z, 3, 1e-4);
    // 4 - 4.905 is about -0.9, so the particle is already falling. Velocity is held tighter than
    // height because summing a constant pull gives the same speed whatever the step, while height
    // depends on how the steps are integrated.
    EXPECT_NEAR(q.velocity.y, 4 - 9.81 * 0.5, 1e-3);
    EXPECT_FLOAT_EQ(q.size, 0.5f);
    // A quarter of the 2 s lifetime has passed, so three quarters of the starting alpha is left:
    // 0.8 * 0.75 = 0.6. The colour itself does not fade.
    EXPECT_NEAR(q.color.a, 0.8f * 0.75f, 1e-3);
    EXPECT_EQ(q.color.g, 0.5f);
}

TEST(ParticleSystem, EmissionFollowsTheObjectsUpAxisWithinTheSpread) {
    App app;
    ParticleSystem& p = makeSystem(app, [](ParticleSystem& s) {
        s.transform().setEulerAngles({90, 0, 0});  // up axis turned to point along world z
        s.burst = 200;
        // Raised to the burst's size so that the cap cannot cut the 200 short.
        s.maxParticles = 200;
        s.spread = 20;
    });
    ASSERT_EQ(p.particles().size(), 200u);
    // The dot product of two unit vectors is the cosine of the angle between them, so at least cos
    // 20° (about 0.94) means within 20 degrees of the axis: the spread is measured from the axis,
    // not across the whole cone.
    Vector3 axis = p.transform().up();
    for (const Particle& q : p.particles())
        EXPECT_GE(Vector3::dot(q.velocity.normalized(), axis), std::cos(20 * 3.14159265f / 180) - 1e-4f);
}

TEST(ParticleSystem, TimeScaleZeroFreezesAndTheCapHolds) {
    App app;
    ParticleSystem& p = makeSystem(app, [](ParticleSystem& s) {
        s.looping = true;
        // Asks for some 16 million particles a frame, so only the cap limits the count.
        s.rate = 1e9f;
        s.maxParticles = 50;
    });
    run(app, 2);
    EXPECT_EQ(p.particles().size(), 50u);
    app.time().setTimeScale(0);
    Vector3 at = p.particles()[0].position;
    run(app, 10);
    EXPECT_EQ(p.particles()[0].position, at);
}

TEST(ParticleSystem, DeactivationClearsAndActivationPlaysOnAwake) {
    App app;
    ParticleSystem& p = makeSystem(app, [](ParticleSystem& s) {
        s.looping = true;
        s.rate = 60;
    });
    run(app, 10);
    EXPECT_GT(p.particles().size(), 0u);
    p.gameObject().setActive(false);
    EXPECT_EQ(p.particles().size(), 0u);
    EXPECT_FALSE(p.isPlaying());
    // Ignored while inactive; the playing state checked after reactivation therefore comes from
    // play on awake, not from this call.
    p.play();
    EXPECT_FALSE(p.isPlaying()) << "an inactive object plays nothing";
    p.gameObject().setActive(true);
    EXPECT_TRUE(p.isPlaying());
    // Listed once, though it has been activated twice.
    EXPECT_EQ(app.particles().activeSystems().size(), 1u);
}

// A system restarted between two frames, one that ran out and plays again, and one destroyed while
// playing: each live one is stepped exactly once a frame.
TEST(ParticleSystem, EverySystemWithWorkIsSteppedOnceAFrame) {
    App app;
    auto oneShot = [](ParticleSystem& s) {
        s.burst = 1;
        s.rate = 0;
        s.duration = 0.1f;
        s.lifetime = 0.25f;
    };
    ParticleSystem& restarted = makeSystem(app, oneShot);
    ParticleSystem& replayed = makeSystem(app, oneShot);
    ParticleSystem& doomed = makeSystem(app, oneShot);
    run(app, 2);
    // Two restarts with no tick between them: a system listed again at each one would be stepped
    // several times in the next frame.
    for (int i = 0; i < 2; ++i) {
        restarted.gameObject().setActive(false);
        restarted.gameObject().setActive(true);
    }
    // Goes at once, while it still has a live particle, so the next step must not reach it.
    app.scene().destroyNow(doomed.gameObject());
    run(app, 3);
    ASSERT_EQ(restarted.particles().size(), 1u);
    // The restart replaced the first particle with a new one, which has seen 3 frames, 0.05 s.
    // Stepping it twice a frame would give 0.1 s.
    EXPECT_NEAR(restarted.particles()[0].age, 3 * frame, 1e-5);

    // Well past the 0.25 s lifetime, so the system has run out and must be taken up again by the
    // play below.
    run(app, 30);
    ASSERT_FALSE(replayed.isAlive());
    replayed.play();
    run(app, 1);
    ASSERT_EQ(replayed.particles().size(), 1u);
    EXPECT_NEAR(replayed.particles()[0].age, frame, 1e-5);
}

TEST(ParticleEffects, ShippedTemplatesCarryAParticleSystem) {
    struct Case {
        const char* name;
        bool playsAtOnce;
    };
    const Case cases[] = {{"Death effect", true},
                          {"Deploy effect", true},
                          {"Explosion", true},
                          {"Dust", false},
                          {"Summon effect", false}};
    // The shipped effects also carry the game's self-destruct timer; a stand-in that does nothing
    // takes its place, since the game's classes are not part of the engine.
    struct TimerStandIn : Behaviour {
        float lifetime = 1;
        static void describe(TypeBuilder<TimerStandIn>& t) { t.field("lifetime", &TimerStandIn::lifetime); }
    };
    App::Options options;
    // Registered under the name the templates use for the timer, through the options so that it is
    // known by the time they are instantiated.
    options.registerTypes = [](TypeRegistry& t) { t.add<TimerStandIn>("DeleteParticles"); };
    App app(options);
    for (Case c : cases) {
        GameObject& go = app.scene().instantiate(app.content().findTemplate(c.name), {0, 0, 0}, {});
        ParticleSystem* p = go.getComponent<ParticleSystem>();
        ASSERT_TRUE(p) << c.name;
        app.tick(frame);
        EXPECT_EQ(p->isPlaying(), c.playsAtOnce) << c.name;
        EXPECT_EQ(p->particles().empty(), !c.playsAtOnce) << c.name;
        // Starts the effects that wait to be played. The 300 frames after it are 5 s, long enough
        // for the one-shot effects to finish.
        p->play();
        run(app, 300);
        // One-shot effects end by themselves; dust and the summoning run until stopped.
        EXPECT_EQ(p->isPlaying(), !c.playsAtOnce) << c.name;
        p->stop();
    }
}

TEST(ParticleContent, FieldsAndOperationsAreRegistered) {
    App app;
    const TypeInfo* info = app.types().find("ParticleSystem");
    ASSERT_TRUE(info);
    for (const char* f : {"duration", "looping", "playOnAwake", "rate", "burst", "lifetime", "speed", "size",
                          "color", "gravity", "spread", "maxParticles"})
        EXPECT_TRUE(info->field(f)) << f;
    // Play on awake is off so that the call by name is what starts it.
    ParticleSystem& p = makeSystem(app, [](ParticleSystem& s) { s.playOnAwake = false; });
    EXPECT_FALSE(p.isPlaying());
    EXPECT_TRUE(app.types().call(p, "play", {}, app.log()));
    EXPECT_TRUE(p.isPlaying());
    EXPECT_TRUE(app.types().call(p, "stop", {}, app.log()));
    EXPECT_FALSE(p.isPlaying());
}
