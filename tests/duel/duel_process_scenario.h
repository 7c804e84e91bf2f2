#pragma once

// What the duel's process tests have in common: the scenario events of a player's way into the
// duel, the master client's castle brought down once the battle is under way, and reading the runs.

#include <nlohmann/json.hpp>
#include <string>

#include "support/dump_reading.h"
#include "support/game_run.h"

namespace duel::test {

// The name typed into the name panel and submitted, in the first two frames.
inline nlohmann::json nameEvents(const std::string& name) {
    return nlohmann::json::array({
        {{"frame", 0},
         {"set",
          {{"object", "Canvas/Name panel/Name input"},
           {"component", "InputField"},
           {"field", "text"},
           {"value", name}}}},
        {{"frame", 1}, {"click", "Canvas/Name panel/Submit button"}},
    });
}

// On the master client (the one that logs the second player's arrival) the castle's segments fall
// one by one once the battle has started and its banner has gone; on both, the run ends a second
// after the result panel opened, so that nobody leaves before the result.
inline void addMasterCastleFallAndQuit(nlohmann::json& events) {
    for (int segment = 0; segment < 6; ++segment)
        events.push_back({{"wait",
                           {{"log", "Second player entered ("},
                            {"inactive", "Canvas/Start banner"},
                            {"after", 30 + segment}}},
                          {"call",
                           {{"object", "Duel castle"},
                            {"component", "CastleMultiplayer"},
                            {"operation", "DestroyCastlePart"},
                            {"args", {segment}}}}});
    events.push_back({{"wait", {{"active", "Canvas/Battle result panel"}, {"after", 60}}}, {"quit", true}});
}

inline std::string textAt(const nlohmann::json& dump, const std::string& path) {
    const nlohmann::json& fields = ::test::dumpFields(::test::dumpObject(dump, path), "Text");
    return fields.contains("text") ? fields["text"].get<std::string>() : "<none>";
}

inline bool logged(const nlohmann::json& dump, const std::string& fragment) {
    if (!dump.is_object() || !dump.contains("log")) return false;
    for (const auto& line : dump["log"])
        if (line.get<std::string>().find(fragment) != std::string::npos) return true;
    return false;
}

// The log of a run without the lines every scene load writes, for failure messages.
inline std::string logOf(const ::test::GameRun& run) {
    std::string text = "exit code " + std::to_string(run.exitCode) + "\n";
    if (run.dump.is_object() && run.dump.contains("log"))
        for (const auto& line : run.dump["log"])
            if (line.get<std::string>().find("Navigation mesh") == std::string::npos)
                text += line.get<std::string>() + "\n";
    return text;
}

}  // namespace duel::test
