/*
 * Checks sound playback on two levels. Most tests that build an App create an AudioSource, advance
 * the App by hand with tick(), then compare the source's own state with the voices that
 * app.audio() reports; a change to a source is looked for in that voice list after the next tick.
 * The synthesis tests call synthesize() directly, and most mixer tests feed hand-made voices to an
 * AudioMixer, so levels can be worked out on paper. The sound file tests write JSON into a scratch
 * folder before building the App that reads it, and check where a fault is reported.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/anim/scratch_content.h"
#include "platform/app/app.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/sound_synthesis.h"
#include "platform/content/content.h"
#include "platform/content/type_registry.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

using namespace platform;

namespace {
// Tick length in seconds. Expected playback times are computed as a number of frames times this
// value.
constexpr double frame = 1.0 / 60;

// Sets the clip once the component is already on its object, so callers start the sound with
// play() themselves. The returned reference belongs to the App's scene and must not be used after
// the App is gone.
AudioSource& makeSource(App& app, const std::string& clip) {
    AudioSource& s = app.scene().createObject("speaker").addComponent<AudioSource>();
    s.clip = {clip};
    return s;
}

// With the same level in every sample, a mix can be predicted from gains alone, wherever in the
// clip a voice stands. At the default rate of 100 one sample lasts 10 ms, so a position of 0.05 s
// is sample 5.
std::shared_ptr<ClipSamples> constantClip(float level, std::size_t samples, int rate = 100) {
    auto c = std::make_shared<ClipSamples>();
    c->sampleRate = rate;
    c->samples.assign(samples, level);
    return c;
}
}  // namespace

// Counts the frames until the source stops by itself, then brackets the clip's length between the
// last two frames. A clip of 0.11 s would stop after 7 frames: 7/60 = 0.117 reaches the length,
// while 6/60 = 0.1 does not.
TEST(AudioNullOutput, ClipStopsPlayingWhenItsLengthHasPassed) {
    for (const char* name : {"arrow", "attack", "explosion"}) {
        App app;
        AudioSource& s = makeSource(app, name);
        double length = app.audio().clips().load(name)->length();
        s.play();
        ASSERT_TRUE(s.isPlaying()) << name;
        int frames = 0;
        // The cap of 1000 frames, about 16.7 s of playback, keeps a source that never stops from
        // hanging the test.
        while (s.isPlaying() && frames < 1000) {
            app.tick(frame);
            ++frames;
        }
        // It stops in the first frame that takes the playback time to the clip's length.
        EXPECT_GE(frames * frame, length - 1e-4) << name;
        EXPECT_LT((frames - 1) * frame, length) << name;
        // A clip that ran out goes back to time 0 and does not stay at its end.
        EXPECT_EQ(s.time(), 0) << name;
    }
}

TEST(AudioNullOutput, LoopingClipKeepsPlayingAndWrapsItsTime) {
    App app;
    AudioSource& s = makeSource(app, "run");
    s.loop = true;
    s.play();
    double length = app.audio().clips().load("run")->length();
    // Three and a half lengths take the clip past its end three times and stop it near the middle.
    // Close to a wrap, a tiny rounding difference could put one side of the fmod comparison near 0
    // and the other near the full length. A clip of 0.5 s would run for about 1.75 s and end near
    // 0.25 s.
    int frames = int(std::ceil(length * 3.5 / frame));
    for (int i = 0; i < frames; ++i) app.tick(frame);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_LT(s.time(), length);
    EXPECT_NEAR(s.time(), std::fmod(frames * frame, length), 1e-3);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    // isPlaying() is false straight after stop(), but the voice list is looked at only once
    // another frame has run.
    app.tick(frame);
    EXPECT_TRUE(app.audio().voices().empty());
}

TEST(AudioNullOutput, PlaybackRunsOnTheRealClock) {
    App app;
    // Scaled time stands still from here on, while the 30 ticks below still pass 0.5 s of real
    // time. The test therefore relies on the arrow clip being no longer than that.
    app.time().setTimeScale(0);
    AudioSource& s = makeSource(app, "arrow");
    s.play();
    for (int i = 0; i < 30; ++i) app.tick(frame);
    EXPECT_FALSE(s.isPlaying()) << "a paused game does not hold sounds";
}

TEST(AudioSource, SwitchingTheClipAndPlayingRestartsWithANewVoice) {
    App app;
    AudioSource& s = makeSource(app, "attack");
    // Looping keeps the first voice alive through the six frames below, however short the attack
    // clip is.
    s.loop = true;
    s.play();
    for (int i = 0; i < 6; ++i) app.tick(frame);
    ASSERT_EQ(app.audio().voices().size(), 1u);
    // Held as a copy, so its id can still be compared after the voice list has changed.
    auto first = app.audio().voices()[0];
    EXPECT_EQ(first.clip->name, "attack");
    EXPECT_GT(first.position, 0);
    // The game's own idiom: only a different clip restarts the sound.
    const AudioClip runAudio{"run"};
    if (s.clip != runAudio) {
        s.clip = runAudio;
        s.play();
    }
    EXPECT_EQ(s.time(), 0);
    // This tick brings the new voice into the list, still at its starting position. The differing
    // id is what tells a real restart from the old voice carrying on with another clip.
    app.tick(frame);
    ASSERT_EQ(app.audio().voices().size(), 1u);
    EXPECT_EQ(app.audio().voices()[0].clip->name, "run");
    EXPECT_NE(app.audio().voices()[0].id, first.id);
    EXPECT_EQ(app.audio().voices()[0].position, 0);
}

TEST(AudioSource, PlayOnAwakeFollowsActivation) {
    App app;
    GameObject& go = app.scene().createObject("speaker");
    // The object is switched off before the component is added, so the clip is already set when
    // activation starts the sound.
    go.setActive(false);
    AudioSource& s = go.addComponent<AudioSource>();
    s.clip = {"deploy"};
    EXPECT_FALSE(s.isPlaying());
    s.play();
    EXPECT_FALSE(s.isPlaying()) << "an inactive object plays nothing";
    go.setActive(true);
    EXPECT_TRUE(s.isPlaying());
    go.setActive(false);
    EXPECT_FALSE(s.isPlaying());
    // Cleared after the source has already played once on activation: the flag has to be consulted
    // at each activation, not just the first.
    s.playOnAwake = false;
    go.setActive(true);
    EXPECT_FALSE(s.isPlaying());
}

TEST(AudioSource, NoClipOrAnUnknownClipPlaysNothingAndLogsOnce) {
    App app;
    AudioSource& none = makeSource(app, "");
    none.play();
    EXPECT_FALSE(none.isPlaying());
    AudioSource& s = makeSource(app, "no such sound");
    s.play();
    // The second attempt is there for the log check below, which expects one line for the name and
    // not one per play().
    s.play();
    EXPECT_FALSE(s.isPlaying());
    app.tick(frame);
    std::size_t lines = 0;
    // The comparison yields 0 or 1, so the sum is the number of log lines that mention the name.
    for (const auto& l : app.log().lines()) lines += l.find("no such sound") != std::string::npos;
    EXPECT_EQ(lines, 1u);
}

TEST(AudioListener, MasterVolumeScalesEveryVoiceAndIsClamped) {
    App app;
    AudioSource& s = makeSource(app, "run");
    s.volume = 0.5f;
    s.loop = true;
    s.play();
    struct Case {
        float set, master, gain;
    };
    // The source's own volume is 0.5, so the expected gain is half the clamped master: 2 is cut to
    // 1 and gives 0.5, while -1 and NAN both become 0. The last row shows that a normal value
    // works again after the bad ones.
    const Case cases[] = {{0.5f, 0.5f, 0.25f}, {2, 1, 0.5f}, {-1, 0, 0}, {NAN, 0, 0}, {1, 1, 0.5f}};
    for (Case c : cases) {
        AudioListener::setVolume(app, c.set);
        EXPECT_EQ(AudioListener::volume(app), c.master) << c.set;
        EXPECT_EQ(app.audio().volume(), c.master);
        // The voice's gain is checked after a frame has passed. At master 0 the voice is still
        // expected in the list with gain 0, so silence does not end it.
        app.tick(frame);
        ASSERT_EQ(app.audio().voices().size(), 1u);
        EXPECT_FLOAT_EQ(app.audio().voices()[0].gain, c.gain) << c.set;
    }
}

TEST(AudioSynthesis, EveryWaveIsDeterministicBoundedAndEndsSilent) {
    for (WaveShape w :
         {WaveShape::Sine, WaveShape::Square, WaveShape::Triangle, WaveShape::Saw, WaveShape::Noise}) {
        SoundDescription d;
        d.wave = w;
        d.length = 0.2f;
        d.pitch = 300;
        d.pitchEnd = 100;
        d.noise = 0.3f;
        // The two runs differ only in the name, so equal samples show that even the noise depends
        // neither on the name nor on an earlier call. At 8000 Hz, 0.2 s makes 1600 samples.
        ClipSamples a = synthesize(d, "a", 8000), b = synthesize(d, "b", 8000);
        ASSERT_EQ(a.samples.size(), 1600u);
        EXPECT_NEAR(a.length(), 0.2, 1e-9);
        EXPECT_EQ(a.samples, b.samples);
        float peak = 0;
        for (float s : a.samples) peak = std::max(peak, std::abs(s));
        // Without this lower bound a wave that came out silent would pass the checks on the peak
        // and on the last sample.
        EXPECT_GT(peak, 0.2f) << int(w);
        EXPECT_LE(peak, 1.0f) << int(w);
        EXPECT_NEAR(a.samples.back(), 0, 0.01f) << "the release ends at silence";
    }
}

TEST(AudioSynthesis, EnvelopeAndVolumeShapeTheLevel) {
    SoundDescription d;
    // A square wave sits at plus or minus its full level, so the absolute value of a sample is the
    // envelope times the volume.
    d.wave = WaveShape::Square;
    d.length = 1;
    d.volume = 0.5f;
    d.attack = 0.1f;
    d.decay = 0.1f;
    d.sustain = 0.4f;
    d.release = 0.2f;
    ClipSamples c = synthesize(d, "env", 1000);
    // Reads the level at a time in seconds. Being one sample off is harmless: the attack climbs to
    // 0.5 over 100 samples, or 0.005 a sample, which is within the tolerance of 0.01.
    auto level = [&](double t) { return std::abs(c.samples[std::size_t(t * 1000)]); };
    // Halfway up the attack the envelope is 0.5, times the volume 0.5 gives 0.25. At 0.1 s it
    // peaks at 1, giving 0.5; the sustain gives 0.4 x 0.5 = 0.2. The release fills the last 0.2 s
    // of the clip, so at 0.9 s it is half done and 0.1 is left.
    EXPECT_NEAR(level(0.05), 0.25f, 0.01f);
    EXPECT_NEAR(level(0.1), 0.5f, 0.01f);
    EXPECT_NEAR(level(0.5), 0.2f, 0.01f);
    EXPECT_NEAR(level(0.9), 0.1f, 0.01f);
}

TEST(AudioSoundFile, BadDescriptionsNameFileAndPointer) {
    struct Case {
        const char* json;
        const char* pointer;
        const char* message;
    };
    // A missing key and broken JSON have no value to point at, so their pointer is empty, while an
    // unknown key is pointed at by its own path. The pointer must match exactly; the message needs
    // only to contain the given text.
    const Case cases[] = {
        {R"({ "wave": "sine" })", "", "missing \"length\""},
        {R"({ "length": 0 })", "/length", "length"},
        {R"({ "length": 20 })", "/length", "length"},
        {R"({ "length": 1, "wave": "organ" })", "/wave", "unknown wave"},
        {R"({ "length": 1, "pitch": 5 })", "/pitch", "pitch"},
        {R"({ "length": 1, "pitchEnd": "high" })", "/pitchEnd", "expected a number"},
        {R"({ "length": 1, "noise": 2 })", "/noise", "noise"},
        {R"({ "length": 1, "envelope": { "sustain": 1.5 } })", "/envelope/sustain", "level"},
        {R"({ "length": 1, "envelope": { "hold": 1 } })", "/envelope/hold", "unknown key"},
        {R"({ "length": 1, "pitch": 200 )", "", "not valid JSON"},
    };
    int i = 0;
    for (const Case& c : cases) {
        test::ScratchContent folder;
        std::string name = "bad" + std::to_string(i++);
        folder.write("sounds/" + name + ".json", c.json);
        App app(folder.options());
        try {
            app.audio().clips().load(name);
            // Reached only when load() did not throw; without it an accepted description would
            // pass unnoticed.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const ContentError& e) {
            EXPECT_NE(e.file().find("sounds/" + name + ".json"), std::string::npos) << e.what();
            EXPECT_EQ(e.pointer(), c.pointer) << e.what();
            EXPECT_NE(e.message().find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(AudioSoundFile, TemplateNamingABadSoundFailsToLoad) {
    test::ScratchContent folder;
    folder.write("sounds/good.json", R"({ "length": 0.1 })");
    folder.write("sounds/broken.json", R"({ "length": -1 })");
    // Writes a template with a single AudioSource. The clip field holds an object with a key of
    // the same name, hence the doubled ending of the pointer /components/0/fields/clip/clip.
    auto speaker = [&](const std::string& tmpl, const std::string& clip) {
        folder.write(
            "templates/" + tmpl + ".json",
            R"({ "name": "Speaker", "components": [ { "type": "AudioSource", "fields": { "clip": { "clip": ")" +
                clip + R"(" } } } ] })");
    };
    speaker("Good", "good");
    struct Case {
        const char* clip;
        const char* file;
        const char* pointer;
        const char* message;
    };
    // Blame goes to whichever file is at fault. A name that is malformed or matches no sound is
    // the template's fault, but "broken" does exist, so its error points into the sound file.
    const Case cases[] = {
        {"../sounds/good", "templates/Bad.json", "/components/0/fields/clip/clip", "not a sound name"},
        {"broken", "sounds/broken.json", "/length", "length"},
        {"missing", "templates/Bad.json", "/components/0/fields/clip/clip", "no sound \"missing\""}};
    for (Case c : cases) {
        speaker("Bad", c.clip);
        // Built after Bad.json has been rewritten, so nothing read for an earlier case can answer
        // for this one.
        App app(folder.options());
        try {
            app.content().findTemplate("Bad");
            ADD_FAILURE() << c.clip;
        } catch (const ContentError& e) {
            EXPECT_NE(e.file().find(c.file), std::string::npos) << e.what();
            EXPECT_EQ(e.pointer(), c.pointer) << e.what();
            EXPECT_NE(e.message().find(c.message), std::string::npos) << e.what();
        }
    }
    // The broken sound and the bad template are still in the folder, and Good must load all the
    // same: a fault stops only the loads that reach it.
    App app(folder.options());
    GameObject& go = app.scene().instantiate(app.content().findTemplate("Good"));
    EXPECT_EQ(go.getComponent<AudioSource>()->clip, AudioClip{"good"});
    EXPECT_TRUE(go.getComponent<AudioSource>()->isPlaying()) << "plays on awake";
}

TEST(AudioSoundFile, ShippedSoundsSynthesise) {
    App app;
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(app.options().contentDir / "sounds")) {
        if (entry.path().extension() != ".json") continue;
        std::string name = entry.path().stem().string();
        // load() takes the name without folder or extension. The assertion prints the path, so a
        // failure tells which shipped file is at fault.
        ASSERT_NO_THROW(app.audio().clips().load(name)) << entry.path();
        EXPECT_GT(app.audio().clips().load(name)->samples.size(), 0u);
        ++count;
    }
    // Tests in this file play or look up these five sounds by name.
    for (const char* name : {"attack", "run", "deploy", "explosion", "arrow"})
        EXPECT_TRUE(app.audio().clips().find({name})) << name;
    // Guards against a loop that passed because it found no files.
    EXPECT_GE(count, 5u);
}

TEST(AudioMixer, SumsVoicesAppliesGainAndEndsOneShots) {
    AudioMixer mixer(100);
    auto clip = constantClip(0.25f, 10);
    // The values are id, clip, start position in seconds, gain and loop. At 100 Hz, 0.05 s puts
    // voice 2 at sample 5. Together they give 0.25 x 1 + 0.25 x 0.5 = 0.375.
    std::vector<AudioVoice> voices{{1, clip, 0, 1, false}, {2, clip, 0.05, 0.5f, true}};
    mixer.setVoices(voices);
    std::vector<float> out(8);
    mixer.mix(out);
    for (float s : out) EXPECT_FLOAT_EQ(s, 0.375f);
    // Voice 1 has 2 samples left; voice 2 started 5 samples in and loops.
    mixer.mix(out);
    EXPECT_FLOAT_EQ(out[0], 0.375f);
    EXPECT_FLOAT_EQ(out[2], 0.125f);
    EXPECT_FLOAT_EQ(out[7], 0.125f);
    // Known voices keep their place; a voice left out goes silent.
    voices.erase(voices.begin());
    mixer.setVoices(voices);
    EXPECT_EQ(mixer.voiceCount(), 1u);
    // The gain of a voice the mixer already knows is taken over from the new list, with no new id
    // needed.
    voices[0].gain = 0;
    mixer.setVoices(voices);
    mixer.mix(out);
    for (float s : out) EXPECT_EQ(s, 0);
}

TEST(AudioMixer, LimitsLoudMixesBelowFullScaleAndConvertsRates) {
    AudioMixer mixer(200);
    auto loud = constantClip(0.9f, 100);
    std::vector<AudioVoice> voices{{1, loud, 0, 1, false}, {2, loud, 0, 1, false}};
    mixer.setVoices(voices);
    std::vector<float> out(100);
    mixer.mix(out);
    // The plain sum would be 1.8. The very first sample is already held to the ceiling, so the
    // limiter may not need time to react.
    EXPECT_FLOAT_EQ(out[0], AudioMixer::ceiling);
    // A 100 Hz clip of 100 samples lasts 200 samples at 200 Hz.
    mixer.mix(out);
    EXPECT_FLOAT_EQ(out[99], AudioMixer::ceiling);
    mixer.mix(out);
    EXPECT_EQ(out[0], 0.0f);
}

TEST(AudioMixer, AThirtySixUnitFightNeverClipsAndTheLevelComesBackAfterIt) {
    App app;
    auto attack = app.audio().clips().find({"attack"});
    auto explosion = app.audio().clips().find({"explosion"});
    ASSERT_TRUE(attack && explosion);
    constexpr int rate = 44100;
    AudioMixer mixer(rate);
    std::vector<AudioVoice> fight;
    // Every unit swinging, each a little after the last and looping, and a bomb going off.
    for (int unit = 0; unit < 36; ++unit)
        fight.push_back({std::uint64_t(unit + 1), attack, 0.013 * unit, 1, true});
    // The id lies outside 1 to 36, which the units use, as ids are how the mixer tells voices
    // apart.
    fight.push_back({100, explosion, 0, 1, false});
    mixer.setVoices(fight);
    std::vector<float> out(static_cast<std::size_t>(rate) * 2);
    mixer.mix(out);
    std::size_t atFullScale = 0;
    float peak = 0;
    for (float s : out) {
        if (std::fabs(s) >= 0.999f) ++atFullScale;
        peak = std::max(peak, std::fabs(s));
    }
    EXPECT_EQ(atFullScale, 0u);
    EXPECT_LE(peak, AudioMixer::ceiling);
    EXPECT_GT(peak, 0.5f) << "a large fight is still loud";

    // A single quiet voice after the fight: within a second it plays at its own level again.
    auto quiet = constantClip(0.2f, std::size_t(rate) * 2, rate);
    // The fight's voices are missing from this list and so drop out at once. The clip lasts two
    // seconds at the mixer's own rate, so it neither ends nor needs converting during the one
    // second mixed below.
    std::vector<AudioVoice> after{{200, quiet, 0, 1, false}};
    mixer.setVoices(after);
    std::vector<float> tail(static_cast<std::size_t>(rate));
    mixer.mix(tail);
    EXPECT_LT(tail.front(), 0.2f) << "the limiter was holding the level down";
    EXPECT_NEAR(tail.back(), 0.2f, 0.005f);
}

TEST(AudioContent, FieldsAndOperationsAreRegistered) {
    App app;
    const TypeInfo* info = app.types().find("AudioSource");
    ASSERT_TRUE(info);
    for (const char* f : {"clip", "loop", "volume", "playOnAwake"}) EXPECT_TRUE(info->field(f)) << f;
    EXPECT_TRUE(app.types().find("AudioListener"));
    AudioSource& s = makeSource(app, "deploy");
    // Goes through the registry by name, as opposed to calling the method directly. The result is
    // true when the operation exists and its arguments fit.
    EXPECT_TRUE(app.types().call(s, "play", {}, app.log()));
    EXPECT_TRUE(s.isPlaying());
    EXPECT_TRUE(app.types().call(s, "stop", {}, app.log()));
    EXPECT_FALSE(s.isPlaying());
}
