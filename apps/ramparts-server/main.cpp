// The standalone room server: ramparts-server [--port N] [--bind ADDRESS] [--max-rooms N] [--max-peers N]
// [--peer-timeout-ms N] [--max-peers-per-address N] [--hello-seconds S] [--messages-per-second N]
// [--message-burst N] [--max-room-objects N] [--room-code-seconds S] [--wrong-codes-per-minute N]
// [--game-version TEXT] [--directory redis://HOST:PORT --advertise HOST[:PORT] [--directory-ttl S]].
// Runs until SIGINT or SIGTERM.

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/directory/redis_room_directory.h"
#include "platform/net/enet_server.h"
#include "platform/net/protocol.h"
#include "platform/net/server_address.h"

// Returns 0 after a stop signal and 1 when the server cannot be opened; a command line that does
// not parse leaves earlier, through CLI11_PARSE. The order matters: options, then blocked signals,
// then the socket, then the directory, which may need the port the socket got.
int main(int argc, char** argv) {
    namespace net = platform::net;
    CLI::App cli{"Ramparts room server: rooms, matchmaking and relay for the online duel"};
    int port = net::defaultPort;
    std::string bind = "0.0.0.0";
    // CLI11 writes to a bound variable only when its option is given, so the defaults of
    // ServerSettings hold for the rest.
    net::ServerSettings settings;
    cli.add_option("--port", port, "UDP port to listen on; 0 picks a free one (printed at start)")
        ->check(CLI::Range(0, 65535));
    cli.add_option("--bind", bind, "IPv4 address to listen on (0.0.0.0: every interface)");
    cli.add_option("--max-rooms", settings.maxRooms, "rooms held at once")
        ->check(CLI::Range(1, net::limits::rooms));
    cli.add_option("--max-peers", settings.maxPeers, "connections held at once")
        ->check(CLI::Range(1, net::limits::peers));
    cli.add_option("--peer-timeout-ms", settings.peerTimeoutMs,
                   "a connection that acknowledges nothing for this long is dropped")
        ->check(CLI::Range(500, 60000));
    cli.add_option("--max-peers-per-address", settings.maxPeersPerAddress,
                   "connections held at once from one IP address")
        ->check(CLI::Range(1, net::limits::peers));
    cli.add_option("--hello-seconds", settings.helloSeconds,
                   "seconds a new connection has to say hello before it is closed")
        ->check(CLI::Range(0.1, 600.0));
    cli.add_option("--messages-per-second", settings.messagesPerSecond,
                   "messages one connection may send a second on average; 0: no limit")
        ->check(CLI::Range(0.0, 1000000.0));
    cli.add_option("--message-burst", settings.messageBurst, "messages one connection may send at once")
        ->check(CLI::Range(1.0, 1000000.0));
    cli.add_option("--max-room-objects", settings.objectsPerRoom, "network objects alive at once in one room")
        ->check(CLI::Range(1, 1000000));
    cli.add_option("--room-code-seconds", settings.roomCodeSeconds,
                   "seconds a friend's room code admits a joiner after its room was made")
        ->check(CLI::Range(1.0, 86400.0));
    cli.add_option("--wrong-codes-per-minute", settings.wrongCodesPerMinute,
                   "room codes that admit nobody one address may try a minute; 0: no limit")
        ->check(CLI::Range(0.0, 100000.0));
    // A check returns an empty string to accept the value and an error text to refuse it. size()
    // counts bytes, so letters that take several bytes in UTF-8 use up the limit faster.
    cli.add_option("--game-version", settings.gameVersion,
                   "game version clients must connect with; empty accepts any")
        ->check([](const std::string& v) {
            return v.size() <= net::limits::gameVersionBytes ? std::string()
                                                             : std::string("at most 32 bytes");
        });
    std::string directoryText;
    std::string advertiseText;
    double directoryTtl = 10;
    auto* directoryOption =
        cli.add_option("--directory", directoryText,
                       "Redis holding the room directory shared by several servers, as redis://HOST:PORT; "
                       "without it this server serves alone")
            ->check([](const std::string& v) {
                std::string error;
                return platform::directory::RedisAddress::parse(v, &error) ? std::string() : error;
            });
    auto* advertiseOption =
        cli.add_option("--advertise", advertiseText,
                       "HOST:PORT where clients reach this server, as other servers send them; without "
                       "a port, the port this server listens on")
            ->check([](const std::string& v) {
                std::string error;
                // A bare HOST is checked as HOST:1 only so that the parser sees a complete
                // address; the option's own text stays without a port until the server has one.
                std::string withPort = v.find(':') == std::string::npos ? v + ":1" : v;
                if (!net::ServerAddress::parse(withPort, &error)) return error;
                if (v.starts_with("0.0.0.0")) return std::string("0.0.0.0 is no address a client can reach");
                return std::string();
            });
    cli.add_option("--directory-ttl", directoryTtl,
                   "seconds the directory keeps this server's rooms after its last renewal (renewed every "
                   "third of it)")
        ->check(CLI::Range(0.3, 3600.0));
    // The two options are required together: either one alone fails the parse.
    directoryOption->needs(advertiseOption);
    advertiseOption->needs(directoryOption);
    // This macro returns from main itself, both on a bad option and after printing the help.
    CLI11_PARSE(cli, argc, argv);

    // Signals are taken synchronously between service rounds, so no handler state is needed.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // sigtimedwait needs the signals blocked. From here on a SIGINT or SIGTERM stays pending
    // instead of ending the process, so one that arrives during start-up is taken after the first
    // service round.
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);

    std::string error;
    auto log = [](std::string_view line) {
        // A string_view need not end in a null byte, so its length is passed along with the
        // pointer.
        std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
        std::fflush(stderr);
    };
    // The range check on --port keeps the value within 0 to 65535, so the cast loses nothing.
    auto server = net::EnetServer::open(bind, std::uint16_t(port), settings, log, error);
    if (!server) {
        std::fprintf(stderr, "ramparts-server: %s\n", error.c_str());
        return 1;
    }
    if (!directoryText.empty()) {
        platform::directory::RedisDirectorySettings directory;
        // Dereferenced without a test because the option's check has already parsed this same
        // text.
        directory.redis = *platform::directory::RedisAddress::parse(directoryText);
        // The port comes from the open server, not from --port: with --port 0 the real number
        // exists only now.
        directory.advertise = advertiseText.find(':') == std::string::npos
                                  ? advertiseText + ":" + std::to_string(server->port())
                                  : advertiseText;
        directory.gameVersion = settings.gameVersion;
        directory.ttlSeconds = directoryTtl;
        server->useDirectory(std::make_unique<platform::directory::RedisRoomDirectory>(directory, log));
        log("Room directory " + directoryText + "; clients sent to this server reach " + directory.advertise);
    }
    std::printf("ramparts-server listening on %s:%d\n", bind.c_str(), int(server->port()));
    // Stdout is buffered in full when it goes to a pipe or file, so without the flush a reader
    // would not see the port while the server runs.
    std::fflush(stdout);

    // A zero timeout makes sigtimedwait a poll: it returns the number of a pending signal, or -1
    // at once when there is none. A stop is thus noticed when the current service call returns.
    const timespec noWait{0, 0};
    for (;;) {
        server->service(10);
        if (sigtimedwait(&stopSignals, nullptr, &noWait) > 0) break;
    }
    std::printf("ramparts-server stopped\n");
    return 0;
}
