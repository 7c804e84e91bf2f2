/*
 * Turns each directory request into a script run in Redis on a worker thread, and hands the result
 * back on whichever thread calls poll(). A request builds its arguments as strings on the caller's
 * thread and submit() queues a job; run() gives that job the Session, whose eval() does the round
 * trip, and stores the closure the job returns in `answers`. `jobs`, `answers` and `stopping` are
 * shared under `mutex`, and `reachable` is atomic. The Session has no lock of its own: the
 * constructor uses it before the worker starts, and after that only jobs do.
 */
#include "platform/directory/redis_room_directory.h"

#include <chrono>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "platform/core/text_format.h"
#include "platform/directory/directory_scripts.h"
#include "platform/net/join_ticket.h"

namespace platform::directory {

using net::DirectoryClaim;
using net::DirectoryRoom;
using net::TicketUse;

namespace {

// Whole milliseconds as text, never below 1: 0.5 gives "500", while 0, 0.0001 and negative values
// give "1", so no script is handed a zero or negative time.
std::string millis(double seconds) {
    return std::to_string(std::max<long long>(1, std::llround(seconds * 1000)));
}

std::string text(int n) { return std::to_string(n); }

// Replies name room ids as text; anything else is a fault of the directory's content.
std::optional<std::uint32_t> roomNumber(const std::string& s) {
    // Zero and negative numbers are refused along with text that is no number: "7" gives 7, "0"
    // gives nullopt. 0 is what claimRandom() sends when it has no room to offer.
    std::optional<int> n = parseInt(s);
    if (!n || *n < 1) return std::nullopt;
    return std::uint32_t(*n);
}

// The script texts. Session::eval() uses the whole text as the key of its digest cache, so a text
// has to stay the same from call to call to be loaded just once per connection.
struct Scripts {
    std::string claimRandom = DirectoryScripts::claimRandom();
    std::string claimCode = DirectoryScripts::claimCode();
    std::string registerCodeRoom = DirectoryScripts::registerCodeRoom();
    std::string useTicket = DirectoryScripts::useTicket();
    std::string publishRoom = DirectoryScripts::publishRoom();
    std::string playersChanged = DirectoryScripts::playersChanged();
    std::string roomClosed = DirectoryScripts::roomClosed();
    std::string codeEnded = DirectoryScripts::codeEnded();
    std::string renew = DirectoryScripts::renew();
};

// Built on first use. C++ makes that initialisation thread-safe, so several directories with
// workers of their own can share it.
const Scripts& scripts() {
    static const Scripts all;
    return all;
}

// Reads the reply of either claim script. `error` is used only when there is no reply at all; a
// reply that cannot be understood gets a text of its own, and the outcome then keeps its default.
DirectoryClaim claimFrom(const std::optional<RedisReply>& reply, const std::string& error) {
    DirectoryClaim c;
    if (!reply) {
        c.error = error;
        return c;
    }
    if (reply->isError() || reply->type != RedisReply::Type::Array || reply->items.empty()) {
        c.error = reply->isError() ? reply->text : std::string("an answer of the wrong shape");
        return c;
    }
    std::string word = reply->itemText(0);
    // Sets the outcome only once the room number has parsed, so a claim never says Here, Created
    // or Elsewhere without a usable room id.
    auto withRoom = [&](std::size_t at, DirectoryClaim::Outcome outcome) {
        std::optional<std::uint32_t> id = roomNumber(reply->itemText(at));
        if (!id) {
            c.error = "an answer without a room number";
            return c;
        }
        c.outcome = outcome;
        c.roomId = *id;
        return c;
    };
    if (word == "here") return withRoom(1, DirectoryClaim::Outcome::Here);
    if (word == "created") return withRoom(1, DirectoryClaim::Outcome::Created);
    // The address comes before the room here, so the number is item 2, as in "elsewhere",
    // "host:port", "12".
    if (word == "elsewhere") {
        c.address = reply->itemText(1);
        return withRoom(2, DirectoryClaim::Outcome::Elsewhere);
    }
    if (word == "none")
        c.outcome = DirectoryClaim::Outcome::NoRoom;
    else if (word == "nocode")
        c.outcome = DirectoryClaim::Outcome::NoSuchCode;
    else if (word == "full")
        c.outcome = DirectoryClaim::Outcome::RoomFull;
    else if (word == "ended") {
        // Only RoomFull's number is told apart. Any other number, a missing item or unreadable
        // text counts as CodeExpired.
        c.outcome = DirectoryClaim::Outcome::CodeEnded;
        std::optional<int> why = parseInt(reply->itemText(1));
        c.ended = why && *why == int(net::RefusalCode::RoomFull) ? net::RefusalCode::RoomFull
                                                                 : net::RefusalCode::CodeExpired;
    } else {
        c.error = concat("an unknown answer \"", word, "\"");
    }
    return c;
}

}  // namespace

// The worker's side: the connection, the scripts it has loaded, and whether the rooms must be
// listed again in full.
class RedisRoomDirectory::Session {
public:
    // Keeps references, not copies. The owner declares `config` and `reachable` before `session`,
    // so both outlive it; moving those members below it would break that.
    Session(const RedisDirectorySettings& settings, std::atomic<bool>& reachable)
        : config(settings), reachable(reachable) {}

    // Empty when Redis could not be asked; `error` then says why.
    std::optional<RedisReply> eval(const std::string& script, const std::vector<std::string>& args,
                                   std::string& error) {
        if (!connect(error)) return std::nullopt;
        // Two rounds at most: a NOSCRIPT reply in the first clears the digests, and the second
        // loads the script again before running it. A second NOSCRIPT ends in the error below the
        // loop.
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto sha = shas.find(script);
            // A script is loaded when first used on this connection; from then on only its digest
            // travels, not its text.
            if (sha == shas.end()) {
                auto loaded = connection->command({"SCRIPT", "LOAD", script});
                if (!loaded) return lost(error);
                // SCRIPT LOAD answers with the digest as text, so any other type is a refusal. The
                // connection itself still works and is kept.
                if (loaded->type != RedisReply::Type::Text) {
                    error = concat("a script was refused: ", loaded->text);
                    return std::nullopt;
                }
                sha = shas.emplace(script, loaded->text).first;
            }
            // The "0" is EVALSHA's count of keys: all of `args` reaches the script as ARGV, with
            // args[0] as ARGV[1], and KEYS stays empty.
            std::vector<std::string> words{"EVALSHA", sha->second, "0"};
            words.insert(words.end(), args.begin(), args.end());
            auto reply = connection->command(words);
            if (!reply) return lost(error);
            // Redis was started again behind the same address and forgot the scripts.
            if (reply->isError() && reply->text.starts_with("NOSCRIPT")) {
                shas.clear();
                continue;
            }
            if (reply->isError()) {
                // The error reply is still returned below with `error` set, so a caller that tests
                // only for a missing reply must also check isError().
                error = reply->text;
                // Whatever the script did before the error stays; the next renewal sets it right.
                resync = true;
            }
            return reply;
        }
        error = "a script could not be loaded";
        return std::nullopt;
    }

    bool resyncDue() const { return resync; }
    // renew() calls this only after a full listing has succeeded; clearing the flag sooner would
    // lose it if the call failed. The constructor's own renewal does not call it, so the first
    // renew() is a full one too.
    void resynced() { resync = false; }
    // Leaves an empty list behind, so each line is handed out once.
    std::vector<std::string> takeLog() { return std::exchange(lines, {}); }

private:
    bool connect(std::string& error) {
        if (connection) return true;
        auto now = std::chrono::steady_clock::now();
        // Soon after a failed try or a lost connection this fails without touching the network,
        // which lets queued jobs drain quickly during an outage. With the default of 1 second, a
        // job 0.3 seconds after the last try gets this error at once.
        if (triedAt && now - *triedAt < std::chrono::duration<double>(config.retrySeconds)) {
            error = concat("the room directory at ", config.redis.toString(), " cannot be reached");
            return false;
        }
        // `now` was taken before open(), so the time open() spends counts towards the wait: with
        // the defaults, a try that fails after 0.5 seconds can be followed by another 0.5 seconds
        // later.
        triedAt = now;
        std::string why;
        connection = RedisConnection::open(config.redis, config.timeoutSeconds, why);
        if (!connection) {
            error = why;
            // One line per outage: `warned` stays set through the failed tries that follow, and
            // through lost(), until a connection succeeds.
            if (!warned)
                lines.push_back(concat("Room directory: ", why,
                                       "; this node serves its own rooms alone until it is back"));
            warned = true;
            return false;
        }
        // The server behind a new connection may have lost both the scripts and the listings, so
        // the digests are dropped and a full renewal becomes due.
        shas.clear();
        resync = true;
        reachable = true;
        lines.push_back(concat("Room directory: connected to ", config.redis.toString()));
        warned = false;
        return true;
    }

    // Ends the connection after a command got no answer. The command is not sent again, and
    // whether Redis ran it is not known here; the reconnect sets `resync`, which brings the counts
    // back in line.
    std::optional<RedisReply> lost(std::string& error) {
        error = concat("the room directory at ", config.redis.toString(),
                       " stopped answering: ", connection->error());
        lines.push_back(
            concat("Room directory: ", error, "; this node serves its own rooms alone until it is back"));
        warned = true;
        // Must come after connection->error() has been read above, as this destroys the
        // connection.
        connection.reset();
        reachable = false;
        // Starts the retry wait from the loss, so the next queued job does not try to reconnect
        // straight away.
        triedAt = std::chrono::steady_clock::now();
        return std::nullopt;
    }

    const RedisDirectorySettings& config;
    std::atomic<bool>& reachable;
    std::unique_ptr<RedisConnection> connection;
    // Script text to digest, good only for the present connection.
    std::unordered_map<std::string, std::string> shas;
    // Empty until the first try, so that one is never held back by the retry wait.
    std::optional<std::chrono::steady_clock::time_point> triedAt;
    bool resync = true;
    bool warned = false;
    std::vector<std::string> lines;
};

RedisRoomDirectory::RedisRoomDirectory(RedisDirectorySettings settings, LogSink log)
    : config(std::move(settings)), log(std::move(log)), nodeId(net::JoinTicket::generate()) {
    session = std::make_unique<Session>(config, reachable);
    // The first try happens here, before the server takes connections.
    std::string error;
    // The arguments follow renew()'s order: "1" asks for a full listing, and no rooms come after
    // it. `error` is not read here, since a failed connection reaches the log through takeLog().
    session->eval(scripts().renew,
                  {nodeId, config.advertise, config.gameVersion, millis(config.ttlSeconds), "1"}, error);
    // Plain `log` would name the constructor's parameter, which has been moved from. No worker
    // runs yet, so the lines can go straight to the sink instead of waiting for poll().
    for (const auto& line : session->takeLog())
        if (this->log) this->log(line);
    // Started last, when everything run() uses exists. From here on the session belongs to the
    // worker.
    worker = std::thread([this] { run(); });
}

RedisRoomDirectory::~RedisRoomDirectory() {
    {
        std::lock_guard lock(mutex);
        // Set under the mutex, so the worker cannot test the old value and then go to sleep just
        // after the notify has passed.
        stopping = true;
    }
    wake.notify_all();
    // Waits until the queue is drained. Answers and log lines that poll() has not collected by
    // then are destroyed without being called.
    if (worker.joinable()) worker.join();
}

void RedisRoomDirectory::submit(Job job) {
    {
        std::lock_guard lock(mutex);
        jobs.push_back(std::move(job));
    }
    // Notified after the lock is released, so the woken worker need not wait for it.
    wake.notify_one();
}

void RedisRoomDirectory::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [&] { return stopping || !jobs.empty(); });
            // What is queued at the end still goes out (a stopping node's rooms leave the directory);
            // with Redis away each of those fails at once.
            if (jobs.empty()) return;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        // Runs without the mutex, so submit() and poll() are not held up by the round trip.
        std::function<void()> answer = job(*session);
        std::vector<std::string> lines = session->takeLog();
        std::lock_guard lock(mutex);
        // A job's log lines go ahead of its answer. They are wrapped as answers too, so the sink
        // is called from poll() and not on this thread.
        for (auto& line : lines)
            answers.emplace_back([this, line = std::move(line)] {
                if (log) log(line);
            });
        if (answer) answers.push_back(std::move(answer));
    }
}

void RedisRoomDirectory::poll() {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(mutex);
        // Taking the whole list first lets the callbacks run without the mutex. One that makes a
        // new request would otherwise deadlock in submit(). Answers that arrive meanwhile wait for
        // the next poll().
        due.swap(answers);
    }
    for (auto& answer : due) answer();
}

std::string RedisRoomDirectory::roomKey(std::uint32_t id) const {
    // Node "ab" and room 7 give "rp:room:ab:7". codeEnded() sends the same text without the id, so
    // the two have to change together.
    return concat("rp:room:", nodeId, ":", id);
}

void RedisRoomDirectory::claimRandom(std::optional<DirectoryRoom> create, ClaimDone done) {
    // The order is the script's ARGV order, and the job below reads the ticket back from args[2],
    // so an argument put in before it would shift both. Without a room to create, the flag, the id
    // and the seat count all go as "0".
    std::vector<std::string> args{config.gameVersion,
                                  nodeId,
                                  net::JoinTicket::generate(),
                                  millis(config.ticketSeconds),
                                  millis(config.ttlSeconds),
                                  create ? "1" : "0",
                                  create ? std::to_string(create->id) : "0",
                                  create ? text(create->maxPlayers) : "0",
                                  config.advertise};
    submit([args = std::move(args), done = std::move(done)](Session& s) -> std::function<void()> {
        std::string error;
        auto reply = s.eval(scripts().claimRandom, args, error);
        DirectoryClaim claim = claimFrom(reply, error);
        // Filled in whatever the reply was, failures included, so a ticket alone does not mean
        // that the claim succeeded.
        claim.ticket = args[2];
        return [done, claim] { done(claim); };
    });
}

void RedisRoomDirectory::claimCode(const std::string& code, ClaimDone done) {
    // The ticket is third here as well, which the job relies on when it reads args[2].
    std::vector<std::string> args{code, nodeId, net::JoinTicket::generate(), millis(config.ticketSeconds),
                                  millis(config.ttlSeconds)};
    submit([args = std::move(args), done = std::move(done)](Session& s) -> std::function<void()> {
        std::string error;
        auto reply = s.eval(scripts().claimCode, args, error);
        DirectoryClaim claim = claimFrom(reply, error);
        claim.ticket = args[2];
        return [done, claim] { done(claim); };
    });
}

void RedisRoomDirectory::registerCodeRoom(const DirectoryRoom& room, const std::string& code,
                                          double codeSeconds, CodeDone done) {
    std::vector<std::string> args{code,
                                  millis(codeSeconds),
                                  nodeId,
                                  config.advertise,
                                  std::to_string(room.id),
                                  text(room.maxPlayers),
                                  config.gameVersion,
                                  millis(config.ttlSeconds)};
    submit([args = std::move(args), done = std::move(done)](Session& s) -> std::function<void()> {
        std::string error;
        auto reply = s.eval(scripts().registerCodeRoom, args, error);
        // Only the integer 1 counts as registered. Another integer gives false with an empty
        // error, so done(false, "") means that Redis answered no, while a text means that the call
        // failed.
        bool registered = reply && reply->type == RedisReply::Type::Integer && reply->integer == 1;
        // Error replies are left out because eval() has already put their own text in `error`.
        if (reply && !reply->isError() && reply->type != RedisReply::Type::Integer)
            error = "an answer of the wrong shape";
        // Keeps a failed call from looking like a plain no, should eval() have left `error` empty.
        if (!reply && error.empty()) error = "no answer";
        return [done, registered, error] { done(registered, error); };
    });
}

void RedisRoomDirectory::useTicket(const std::string& ticket, TicketDone done) {
    std::vector<std::string> args{ticket, nodeId};
    submit([args = std::move(args), done = std::move(done)](Session& s) -> std::function<void()> {
        std::string error;
        auto reply = s.eval(scripts().useTicket, args, error);
        TicketUse use;
        if (!reply || reply->isError() || reply->type != RedisReply::Type::Array) {
            // eval() gives a text for lost calls and error replies, so an empty `error` is taken
            // to mean a reply of another type.
            use.error = error.empty() ? "an answer of the wrong shape" : error;
        } else {
            // An empty array gives an empty word, which ends in the unknown-answer branch.
            std::string word = reply->itemText(0);
            if (word == "seat") {
                if (auto id = roomNumber(reply->itemText(1))) {
                    use.outcome = TicketUse::Outcome::Seat;
                    use.roomId = *id;
                } else {
                    use.error = "an answer without a room number";
                }
            } else if (word == "unknown") {
                use.outcome = TicketUse::Outcome::Unknown;
            } else if (word == "other") {
                use.outcome = TicketUse::Outcome::OtherNode;
            } else if (word == "gone") {
                use.outcome = TicketUse::Outcome::RoomGone;
            } else {
                use.error = concat("an unknown answer \"", word, "\"");
            }
        }
        return [done, use] { done(use); };
    });
}

// Nobody waits for this result: the job returns an empty function, so run() queues no answer, and
// `error` is dropped. A lost connection or a script error makes a full renewal due, and that lists
// the room again if the caller still has it.
void RedisRoomDirectory::roomCreated(const DirectoryRoom& room) {
    std::vector<std::string> args{nodeId,
                                  config.advertise,
                                  config.gameVersion,
                                  millis(config.ttlSeconds),
                                  std::to_string(room.id),
                                  text(room.players),
                                  text(room.maxPlayers),
                                  room.forCode ? "code" : "random"};
    submit([args = std::move(args)](Session& s) -> std::function<void()> {
        std::string error;
        s.eval(scripts().publishRoom, args, error);
        return {};
    });
}

void RedisRoomDirectory::playersChanged(std::uint32_t roomId, int delta) {
    // Sends the change, such as "-1", and not the count, so a lost command leaves the directory's
    // count off until a full renewal sends the count itself.
    std::vector<std::string> args{roomKey(roomId), text(delta)};
    submit([args = std::move(args)](Session& s) -> std::function<void()> {
        std::string error;
        s.eval(scripts().playersChanged, args, error);
        return {};
    });
}

void RedisRoomDirectory::roomClosed(std::uint32_t roomId) {
    // The single queue keeps this behind the same room's roomCreated() and playersChanged(),
    // provided they were called first.
    std::vector<std::string> args{roomKey(roomId)};
    submit([args = std::move(args)](Session& s) -> std::function<void()> {
        std::string error;
        s.eval(scripts().roomClosed, args, error);
        return {};
    });
}

void RedisRoomDirectory::codeEnded(const std::string& code, net::RefusalCode why, double codeSeconds) {
    // The key prefix stops at the colon because only the code is known here, not the room's id.
    // The reason goes as its enum number, the numbering claimFrom() uses, so nodes that share a
    // directory must agree on it.
    std::vector<std::string> args{code, concat("rp:room:", nodeId, ":"), text(int(why)), millis(codeSeconds)};
    submit([args = std::move(args)](Session& s) -> std::function<void()> {
        std::string error;
        s.eval(scripts().codeEnded, args, error);
        return {};
    });
}

void RedisRoomDirectory::renew(std::vector<DirectoryRoom> rooms) {
    // Five fixed words, then four for each room, so two rooms make 13. The word at index 4 is
    // settled by the job.
    std::vector<std::string> args{nodeId, config.advertise, config.gameVersion, millis(config.ttlSeconds),
                                  "0"};
    for (const DirectoryRoom& r : rooms) {
        args.push_back(std::to_string(r.id));
        args.push_back(text(r.players));
        args.push_back(text(r.maxPlayers));
        args.push_back(r.forCode ? "code" : "random");
    }
    // The flag is read when the job runs, not when it is queued, since jobs ahead of it may still
    // raise it. `mutable` lets the job write it into its own `args`.
    submit([args = std::move(args)](Session& s) mutable -> std::function<void()> {
        // After an outage the counts kept here are the true ones; what the directory holds may not be.
        bool full = s.resyncDue();
        args[4] = full ? "1" : "0";
        std::string error;
        auto reply = s.eval(scripts().renew, args, error);
        // If this call itself had to reconnect, `full` may have been read as false before the flag
        // was raised; the flag then stays up and the next renewal is the full one.
        if (full && reply && !reply->isError()) s.resynced();
        return {};
    });
}

}  // namespace platform::directory
