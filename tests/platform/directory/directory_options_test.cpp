#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/directory/redis_address.h"
#include "test_paths.h"

namespace test {
namespace {

using platform::directory::RedisAddress;

TEST(DirectoryOptions, RedisAddressesAreCheckedWhereTheyAreGiven) {
    struct Case {
        const char* text;
        // Empty: accepted.
        const char* refusal;
    };
    const Case cases[] = {
        {"redis://127.0.0.1:6379", ""},
        {"redis://cache.example:7000", ""},
        {"http://127.0.0.1:6379", "expected redis://HOST:PORT"},
        {"127.0.0.1:6379", "expected redis://HOST:PORT"},
        {"redis://127.0.0.1", "the port is missing"},
        {"redis://:6379", "the host is missing"},
        {"redis://127.0.0.1:0", "from 1 to 65535"},
        {"redis://127.0.0.1:70000", "from 1 to 65535"},
        {"redis://127.0.0.1:6379/2", "nothing may follow the port"},
        {"redis://user:secret@127.0.0.1:6379", "password is not taken on the command line"},
    };
    for (const Case& c : cases) {
        std::string error;
        std::optional<RedisAddress> a = RedisAddress::parse(c.text, &error);
        if (*c.refusal == 0) {
            ASSERT_TRUE(a) << c.text << ": " << error;
            EXPECT_EQ(a->toString(), c.text);
        } else {
            EXPECT_FALSE(a) << c.text;
            EXPECT_NE(error.find(c.refusal), std::string::npos) << c.text << ": " << error;
            EXPECT_NE(error.find(c.text), std::string::npos) << error;
        }
    }
}

// The server's exit status and what it wrote, for arguments it must refuse before it listens.
std::pair<int, std::string> runServer(const std::string& arguments) {
    std::string command = std::string(RAMPARTS_SERVER) + " --port 0 --bind 127.0.0.1 " + arguments + " 2>&1";
    FILE* out = popen(command.c_str(), "r");
    if (!out) return {-1, {}};
    std::string text;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
    int status = pclose(out);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

TEST(DirectoryOptions, TheServerRefusesDirectoryOptionsThatCannotWork) {
    struct Case {
        std::string arguments;
        std::string says;
    };
    const std::vector<Case> cases{
        {"--directory http://127.0.0.1:1 --advertise 127.0.0.1", "expected redis://HOST:PORT"},
        {"--directory redis://127.0.0.1:1", "--advertise"},
        {"--advertise 127.0.0.1:47120", "--directory"},
        {"--directory redis://127.0.0.1:1 --advertise 0.0.0.0:47120", "no address a client can reach"},
        {"--directory redis://127.0.0.1:1 --advertise :47120", "the host is missing"},
        {"--directory redis://127.0.0.1:1 --advertise 127.0.0.1 --directory-ttl 0", "--directory-ttl"},
    };
    for (const Case& c : cases) {
        auto [status, text] = runServer(c.arguments);
        EXPECT_NE(status, 0) << c.arguments;
        EXPECT_NE(text.find(c.says), std::string::npos) << c.arguments << ":\n" << text;
        EXPECT_EQ(text.find("listening on"), std::string::npos) << c.arguments;
    }
}

}  // namespace
}  // namespace test
