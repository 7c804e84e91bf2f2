/*
 * Each update collects the voices of the playing sources, advances them and hands the whole list
 * to the output.
 */
#include "platform/audio/audio_system.h"

#include "platform/audio/audio_source.h"
#include "platform/scene/scene.h"
#include "platform/time/time.h"

namespace platform {

AudioSystem::AudioSystem(Scene& scene, Time& clock, Content& content, Log& log)
    : scene(scene), clock(clock), library(content, log), sink(std::make_unique<NullAudioOutput>()) {}

AudioSystem::~AudioSystem() = default;

void AudioSystem::update() {
    double dt = clock.unscaledDeltaTime();
    heard.clear();
    scene.forEachOfType<AudioSource>([&](AudioSource& s) {
        // Taken before advancing, so a new source is first heard from position 0 and one ending
        // this frame is still sent.
        if (auto v = s.voice(masterVolume)) heard.push_back(std::move(*v));
        s.advance(dt);
    });
    sink->update(heard);
}

void AudioSystem::setOutput(std::unique_ptr<AudioOutput> output) {
    sink = output ? std::move(output) : std::make_unique<NullAudioOutput>();
}

}  // namespace platform
