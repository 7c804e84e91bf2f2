#include "battle/save_replay.h"

#include "platform/app/app.h"
#include "platform/app/run_record.h"
#include "platform/content/type_registry.h"

namespace battle {

using namespace platform;

void SaveReplay::saveReplay() {
    std::string message;
    if (RunRecord* record = app().record()) {
        // The frame of this click is left out, so that the replay does not press the button again.
        std::uint64_t frames = record->frames() > 0 ? record->frames() - 1 : 0;
        std::string problem;
        std::filesystem::path file = record->save(frames, problem);
        message = file.empty() ? "Could not save the replay: " + problem : "Replay saved to " + file.string();
    } else {
        message = "Could not save the replay: this run keeps no record";
    }
    app().log().write(message);
    if (label) label->text = message;
}

void SaveReplay::describe(TypeBuilder<SaveReplay>& t) {
    t.field("label", &SaveReplay::label).operation("saveReplay", &SaveReplay::saveReplay);
}

}  // namespace battle
