/*
 * Feeds a RunRecord frames, input and direct events by hand, then checks the JSON it makes and
 * that the Scenario reader takes it back. Direct events go in before the frame() call they belong
 * to. Steps and screen sizes become events only when they change, so a frame without such a change
 * adds neither. The second test covers where save() puts its files.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/run_record.h"
#include "platform/app/scenario.h"
#include "support/scratch_folder.h"

using namespace platform;

namespace {

// Lists the events in order as "frame key", such as "0 dt", leaving out the frame member itself,
// so a whole sequence can be compared at once.
std::vector<std::string> keysOf(const Json& events) {
    std::vector<std::string> keys;
    for (const Json& e : events)
        for (auto it = e.begin(); it != e.end(); ++it)
            if (it.key() != "frame") keys.push_back(std::to_string(e["frame"].get<int>()) + " " + it.key());
    return keys;
}

}  // namespace

// Every kind of input a source can queue comes back out of the file as the same scenario event,
// and a direct event keeps its place among the input of its frame.
TEST(RunRecord, WritesEveryInputKindAsTheScenarioReaderReadsItInTheOrderItCame) {
    RunRecord record({.seed = 42, .scene = "Sandbox", .width = 800, .height = 600});
    using K = InputEvent::Kind;
    std::vector<InputEvent> first = {{.kind = K::PointerMove, .position = {10.25f, 20.5f}},
                                     {.kind = K::ButtonDown, .button = 2}};
    // The 1 counts the input events that go before this one in the coming frame: "set" lands
    // between the pointer move and the button press. The 0 below puts "app_state" ahead of all its
    // frame's input.
    record.event("set", Json{{"shared", "CharacterManager"}, {"field", "gold"}, {"value", 5}}, 1);
    record.frame(0.02, 800, 600, first);
    std::vector<InputEvent> second = {
        {.kind = K::ButtonUp, .button = 2},
        {.kind = K::KeyDown, .key = KeyCode::Space},
        {.kind = K::KeyUp, .key = KeyCode::LeftShift},
        {.kind = K::Scroll, .amount = -3},
        {.kind = K::Axis, .amount = 0.1f, .axis = "Mouse Y"},
        {.kind = K::Touch, .position = {300, 200}, .finger = 4, .phase = TouchPhase::Canceled}};
    record.event("app_state", "background", 0);
    // Same step, new size: this frame writes "screen" but no "dt", and the next does the reverse.
    record.frame(0.02, 1024, 768, second);
    record.frame(1.0 / 3, 1024, 768, {});

    test::ScratchFolder folder;
    ASSERT_EQ(record.write(folder / "record.json", record.frames()), "");
    Scenario read = Scenario::load(folder / "record.json");
    ASSERT_TRUE(read.replay());
    EXPECT_EQ(read.replay()->seed, 42u);
    EXPECT_EQ(read.replay()->scene, "Sandbox");
    EXPECT_EQ(read.replay()->width, 800);
    EXPECT_EQ(read.replay()->frames, 3u);

    Json doc = record.toJson(record.frames());
    EXPECT_EQ(keysOf(doc["events"]),
              (std::vector<std::string>{"0 dt", "0 pointer", "0 set", "0 button_down", "1 screen",
                                        "1 app_state", "1 button_up", "1 key_down", "1 key_up", "1 scroll",
                                        "1 axis", "1 touch", "2 dt"}));
    // Each event has one key besides "frame", so positions here match the list above: events[7] is
    // "1 key_down".
    const Json& events = doc["events"];
    EXPECT_EQ(events[1]["pointer"], Json::array({10.25, 20.5}));
    EXPECT_EQ(events[7]["key_down"], "space");
    EXPECT_EQ(events[8]["key_up"], "left shift");
    EXPECT_EQ(events[11]["touch"],
              (Json{{"finger", 4}, {"phase", "canceled"}, {"position", {300.0, 200.0}}}));
    EXPECT_EQ(events[12]["dt"].get<double>(), 1.0 / 3);

    // Fewer frames leave out the later frames' events and say so in the header.
    Json firstFrame = record.toJson(1);
    EXPECT_EQ(firstFrame["replay"]["frames"], 1);
    EXPECT_EQ(keysOf(firstFrame["events"]),
              (std::vector<std::string>{"0 dt", "0 pointer", "0 set", "0 button_down"}));
}

TEST(RunRecord, SavesUnderTheFirstFreeNameAndRefusesWithoutAFolder) {
    RunRecord record({.scene = "Sandbox", .width = 800, .height = 600});
    record.frame(0.02, 800, 600, {});
    std::string problem;
    EXPECT_TRUE(record.save(1, problem).empty());
    EXPECT_EQ(problem, "this run keeps no data folder");

    test::ScratchFolder folder;
    record.setFolder(folder.path());
    EXPECT_EQ(record.save(1, problem), folder / "replays" / "replay-1.json");
    // The arguments are the same as before, but replay-1.json now exists, so the number moves on
    // to 2.
    EXPECT_EQ(record.save(1, problem), folder / "replays" / "replay-2.json");
}
