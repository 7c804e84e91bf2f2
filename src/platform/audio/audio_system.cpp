#include "platform/audio/audio_system.h"

#include "platform/app/app.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/scene.h"

namespace platform {

AudioSystem::AudioSystem(App& app)
    : app(app), library(app.content(), app.log()), sink(std::make_unique<NullAudioOutput>()) {}

AudioSystem::~AudioSystem() = default;

void AudioSystem::update() {
    double dt = app.time().unscaledDeltaTime();
    heard.clear();
    for (AudioSource* s : app.scene().findObjectsOfType<AudioSource>()) {
        if (auto v = s->voice(masterVolume)) heard.push_back(std::move(*v));
        s->advance(dt);
    }
    sink->update(heard);
}

void AudioSystem::setOutput(std::unique_ptr<AudioOutput> output) {
    sink = output ? std::move(output) : std::make_unique<NullAudioOutput>();
}

}  // namespace platform
