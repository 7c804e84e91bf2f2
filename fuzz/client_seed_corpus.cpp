// Writes the seed corpus of client_incoming_fuzz: what the server sent the client during a duel,
// whole and cut short after each poll.
//   client_seed_corpus OUTPUT_FOLDER

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/duel_recording.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: client_seed_corpus OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    fuzz::Bytes whole = fuzz::recordDuel(fuzz::DuelStretch::ToTheEnd);
    auto write = [&](const std::string& name, const fuzz::Bytes& bytes) {
        std::ofstream(out / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    write("seed-duel", whole);
    int polls = 0;
    fuzz::Bytes prefix;
    for (const fuzz::Bytes& m : fuzz::splitFrames(whole)) {
        fuzz::appendFrame(prefix, m);
        if (m.empty() && ++polls % 4 == 0) write("seed-duel-" + std::to_string(polls), prefix);
    }
    std::printf("duel of %zu bytes in %d polls\n", whole.size(), polls);
    return 0;
}
