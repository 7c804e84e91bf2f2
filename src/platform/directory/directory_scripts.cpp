/*
 * Builds the Lua text for each change to the room directory; nothing is run here. Every script is
 * the shared helpers followed by its own body. A player joining on the room's own node is added to
 * the players count at once, while one sent to another node gets a ticket that holds the seat
 * until useTicket turns it into a player. Free seats are therefore max minus players minus live
 * tickets, and a ticket that expires gives its seat back.
 */
#include "platform/directory/directory_scripts.h"

namespace platform::directory {

namespace {

// Shared by every script: the seats a room has left once live tickets are counted, whether it
// stays a candidate for random joins, and how a room is listed and a seat given out.
constexpr std::string_view helpers = R"lua(
local function refresh(key)
  local r = redis.call('HMGET', key, 'players', 'max', 'kind', 'version', 'seq')
  if not r[1] then return end
  local open = r[3] == 'random' and tonumber(r[1]) < tonumber(r[2])
  redis.call('HSET', key, 'open', open and 1 or 0)
  if open then redis.call('ZADD', 'rp:open:' .. r[4], 'NX', r[5], key)
  else redis.call('ZREM', 'rp:open:' .. r[4], key) end
end

local function free_seats(key)
  local r = redis.call('HMGET', key, 'players', 'max')
  if not r[1] then return nil end
  local held = key .. ':held'
  local live = 0
  for _, t in ipairs(redis.call('SMEMBERS', held)) do
    if redis.call('EXISTS', 'rp:ticket:' .. t) == 1 then live = live + 1
    else redis.call('SREM', held, t) end
  end
  return tonumber(r[2]) - tonumber(r[1]) - live
end

local function list_room(node, address, version, ttl, id, players, max, kind)
  local key = 'rp:room:' .. node .. ':' .. id
  local seq = redis.call('HGET', key, 'seq')
  if not seq then seq = redis.call('INCR', 'rp:seq') end
  redis.call('HSET', key, 'node', node, 'address', address, 'id', id, 'players', players,
             'max', max, 'kind', kind, 'version', version, 'seq', seq)
  redis.call('PEXPIRE', key, ttl)
  refresh(key)
  return key
end

local function grant(key, free, node, ticket, ticket_ms, ttl)
  local r = redis.call('HMGET', key, 'node', 'id', 'address', 'version')
  if r[1] == node then
    redis.call('HINCRBY', key, 'players', 1)
    refresh(key)
    return {'here', r[2]}
  end
  local tk = 'rp:ticket:' .. ticket
  redis.call('HSET', tk, 'room', key, 'node', r[1], 'id', r[2])
  redis.call('PEXPIRE', tk, ticket_ms)
  redis.call('SADD', key .. ':held', ticket)
  redis.call('PEXPIRE', key .. ':held', ttl)
  if free <= 1 then redis.call('ZREM', 'rp:open:' .. r[4], key) end
  return {'elsewhere', r[3], r[2]}
end
)lua";

}  // namespace

// The helpers are Lua locals, visible only within one script and only after their definition, so
// they go in front of each body.
std::string DirectoryScripts::withHelpers(std::string_view body) {
    return std::string(helpers) + std::string(body);
}

// Tries at most 64 rooms, lowest seq first. Rooms that are gone or full are dropped from the open
// set on the way; refresh looks at players alone and may add a room back while tickets fill it, so
// free_seats is asked each time. With max 4, 2 players and 1 live ticket, one seat is free, and a
// ticket for it also takes the room off the set. A room created here starts with its claimant
// counted as 1 player.
std::string DirectoryScripts::claimRandom() {
    return withHelpers(R"lua(
local open = 'rp:open:' .. ARGV[1]
for _, key in ipairs(redis.call('ZRANGE', open, 0, 63)) do
  local free = free_seats(key)
  if not free or free <= 0 then redis.call('ZREM', open, key)
  else return grant(key, free, ARGV[2], ARGV[3], ARGV[4], ARGV[5]) end
end
if ARGV[6] == '1' then
  list_room(ARGV[2], ARGV[9], ARGV[1], ARGV[5], ARGV[7], 1, ARGV[8], 'random')
  return {'created', ARGV[7]}
end
return {'none'}
)lua");
}

// The code's key holds either a room key or "ended:N", so the first six characters decide, and the
// refusal code starts at the seventh. A code can outlive its room's hash; free_seats then gives
// nil and the reply is also "ended".
std::string DirectoryScripts::claimCode() {
    return withHelpers(R"lua(
local key = redis.call('GET', 'rp:code:' .. ARGV[1])
if not key then return {'nocode'} end
if string.sub(key, 1, 6) == 'ended:' then return {'ended', string.sub(key, 7)} end
local free = free_seats(key)
if not free then return {'ended', '12'} end
if free <= 0 then return {'full'} end
return grant(key, free, ARGV[2], ARGV[3], ARGV[4], ARGV[5])
)lua");
}

// The code is tested before the room is listed, so a refused call changes nothing. An ended code
// still counts as taken until its key expires.
std::string DirectoryScripts::registerCodeRoom() {
    return withHelpers(R"lua(
local code = 'rp:code:' .. ARGV[1]
if redis.call('EXISTS', code) == 1 then return 0 end
local key = list_room(ARGV[3], ARGV[4], ARGV[7], ARGV[8], ARGV[5], 1, ARGV[6], 'code')
redis.call('SET', code, key, 'PX', ARGV[2])
return 1
)lua");
}

// A ticket shown to the wrong node stays valid for the right one. Otherwise it is deleted before
// the room is looked at, so it works once even if the room is gone. Taking it from the held set
// while adding a player leaves the free seats unchanged.
std::string DirectoryScripts::useTicket() {
    return withHelpers(R"lua(
local tk = 'rp:ticket:' .. ARGV[1]
local t = redis.call('HMGET', tk, 'room', 'node', 'id')
if not t[1] then return {'unknown'} end
if t[2] ~= ARGV[2] then return {'other'} end
redis.call('DEL', tk)
redis.call('SREM', t[1] .. ':held', ARGV[1])
if redis.call('EXISTS', t[1]) == 0 then return {'gone'} end
redis.call('HINCRBY', t[1], 'players', 1)
refresh(t[1])
return {'seat', t[3]}
)lua");
}

// Sets the players count outright instead of adjusting it. A room already listed keeps its seq,
// and so its place among the open rooms.
std::string DirectoryScripts::publishRoom() {
    return withHelpers(R"lua(
redis.call('HSET', 'rp:node:' .. ARGV[1], 'address', ARGV[2], 'version', ARGV[3])
redis.call('PEXPIRE', 'rp:node:' .. ARGV[1], ARGV[4])
list_room(ARGV[1], ARGV[2], ARGV[3], ARGV[4], ARGV[5], ARGV[6], ARGV[7], ARGV[8])
return 1
)lua");
}

// The existence test matters because HINCRBY would create the missing hash, leaving a partial room
// with no expiry. A negative delta can open the room to random joins again through refresh.
std::string DirectoryScripts::playersChanged() {
    return withHelpers(R"lua(
if redis.call('EXISTS', ARGV[1]) == 0 then return 0 end
redis.call('HINCRBY', ARGV[1], 'players', ARGV[2])
refresh(ARGV[1])
return 1
)lua");
}

// The version names the open set, so it is read before the hash is deleted. Tickets still out for
// the room are answered "gone" by useTicket.
std::string DirectoryScripts::roomClosed() {
    return withHelpers(R"lua(
local version = redis.call('HGET', ARGV[1], 'version')
if version then redis.call('ZREM', 'rp:open:' .. version, ARGV[1]) end
redis.call('DEL', ARGV[1], ARGV[1] .. ':held')
return 1
)lua");
}

// Once ended, the value no longer begins with a room key, so a second call returns 0 and the first
// refusal code stands.
std::string DirectoryScripts::codeEnded() {
    return withHelpers(R"lua(
local code = 'rp:code:' .. ARGV[1]
local room = redis.call('GET', code)
if not room or string.sub(room, 1, #ARGV[2]) ~= ARGV[2] then return 0 end
redis.call('SET', code, 'ended:' .. ARGV[3], 'PX', ARGV[4])
return 1
)lua");
}

// Rooms follow from ARGV[6] in groups of four. Unless full is 1, a room still listed only has its
// expiry extended, leaving the count in Redis, which claims may have raised, as it is; PEXPIRE
// returning 0 means the room has lapsed, and it is listed anew. The refresh also restores rooms
// that left the open set over tickets since expired.
std::string DirectoryScripts::renew() {
    return withHelpers(R"lua(
local node, address, version, ttl = ARGV[1], ARGV[2], ARGV[3], ARGV[4]
redis.call('HSET', 'rp:node:' .. node, 'address', address, 'version', version)
redis.call('PEXPIRE', 'rp:node:' .. node, ttl)
for i = 6, #ARGV, 4 do
  local key = 'rp:room:' .. node .. ':' .. ARGV[i]
  if ARGV[5] == '1' or redis.call('PEXPIRE', key, ttl) == 0 then
    list_room(node, address, version, ttl, ARGV[i], ARGV[i + 1], ARGV[i + 2], ARGV[i + 3])
  else
    redis.call('PEXPIRE', key .. ':held', ttl)
    refresh(key)
  end
end
return 1
)lua");
}

}  // namespace platform::directory
