// Writes the seed corpus of remote_call_fuzz: for every operation of the duel's networked objects
// that another device may call, arguments of the declared types, from the master client.
//   remote_call_seed_corpus OUTPUT_FOLDER

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/remote_call_setting.h"
#include "platform/net/protocol.h"
#include "platform/net/wire_writer.h"

namespace {

using namespace platform;

// Gives one fixed sample for a declared argument type, so a seed carries values of the types its
// operation declares. The switch has no default; Color leaves it by break and gets the Bool false
// at the end.
Value typical(ValueType type) {
    switch (type) {
        case ValueType::Bool: return Value(true);
        case ValueType::Int: return Value(std::int32_t(1));
        case ValueType::Float: return Value(1.0f);
        case ValueType::Text: return Value("Knight");
        case ValueType::Vector3: return Value(Vector3{1, 0, 1});
        case ValueType::Quaternion: return Value(Quaternion{0, 0, 0, 1});
        case ValueType::IntArray: return Value(std::vector<std::int32_t>{1, 2});
        case ValueType::Color: break;
    }
    return Value(false);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: remote_call_seed_corpus OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    fuzz::RemoteCallSetting s = fuzz::RemoteCallSetting::make();
    // The index is written as the seed's first byte, hence the stop at 256. The fuzz target takes
    // that byte modulo the number of targets, so with 40 targets byte 7 gives 7 % 40 = 7, the same
    // entry of the list.
    for (std::size_t i = 0; i < s.targets.size() && i < 256; ++i) {
        std::vector<Value> args;
        for (const ValueRange& r : s.targets[i].arguments) args.push_back(typical(r.type()));
        net::WireWriter w;
        w.values(args, net::limits::rpcArguments);
        // The second byte chooses the caller: 0 % 4 is neither 1 nor 2, so the call keeps the
        // master client as its sender.
        fuzz::Bytes bytes{std::uint8_t(i), 0};
        bytes.insert(bytes.end(), w.bytes().begin(), w.bytes().end());
        // The index keeps file names apart when several views offer an operation of the same name.
        std::ofstream(out / ("seed-" + std::to_string(i) + "-" + s.targets[i].operation), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::printf("%zu remote operations\n", s.targets.size());
    return 0;
}
