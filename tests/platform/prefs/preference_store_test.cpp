/*
 * Exercises a typed key-value store kept in an SQLite file, from single values up to a writer
 * killed in mid-run. In-memory stores cover values, keys and ordering. The file tests prepare a
 * good, damaged or foreign file in a temporary folder, open a store on it, then check the values,
 * the log and what lies beside the file. Stores report trouble through the Log they are given, so
 * an empty log means a quiet run. Scopes matter: a store must be destroyed before its file's bytes
 * are read or altered, because closing folds in the write-ahead log.
 */
#include "platform/prefs/preference_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>

namespace platform {
namespace {

namespace fs = std::filesystem;
using Value = PreferenceStore::Value;

// A fresh folder per test; ctest runs tests as parallel processes, hence the process id in the name.
class TempFolder {
public:
    // Must be built while a test is running, since current_test_info() is null elsewhere.
    // Instances within one test share one name, so a loop has to destroy one folder before it
    // makes the next.
    TempFolder() {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("ramparts-prefs-") + test->test_suite_name() + "-" + test->name() +
                           "-" + std::to_string(getpid());
        // Parameterised tests have slashes in their names, which would split this single folder
        // name into nested folders.
        for (char& c : name)
            if (c == '/') c = '_';
        root = fs::temp_directory_path() / name;
        // Process ids get reused, so an earlier run that was cut short may have left files under
        // this very name.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~TempFolder() {
        std::error_code ec;
        // The error_code overload reports failure instead of throwing; an exception leaving a
        // destructor would end the whole test program.
        fs::remove_all(root, ec);
    }

    fs::path root;
};

// A file that cannot be opened comes back as an empty string, not as an error.
std::string fileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the caller opens a store on it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

fs::path withSuffix(fs::path p, std::string_view suffix) {
    // += joins plain text where /= would add a folder level: "preferences.db" and "-wal" give
    // "preferences.db-wal".
    p += suffix;
    return p;
}

// Runs SQL on a file with SQLite itself, to build the files the store must refuse or contend with.
class RawDatabase {
public:
    explicit RawDatabase(const fs::path& file) { sqlite3_open(file.c_str(), &db); }
    ~RawDatabase() { sqlite3_close(db); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;
    // ASSERT_EQ returns from the function it stands in, which must therefore return void. A failed
    // statement leaves exec only; the calling test runs on, marked as failed.
    void exec(const char* sql) {
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }

private:
    sqlite3* db = nullptr;
};

// Picks the setter by the type the variant holds, since get_if gives null for the others. An int 0
// therefore goes through setInt and cannot end up stored as a float.
void put(PreferenceStore& store, std::string_view key, const Value& value) {
    if (const int* i = std::get_if<int>(&value))
        store.setInt(key, *i);
    else if (const float* f = std::get_if<float>(&value))
        store.setFloat(key, *f);
    else
        store.setString(key, std::get<std::string>(value));
}

// Reads the key back with the getter of the value's own type.
Value readLike(const PreferenceStore& store, std::string_view key, const Value& like) {
    // The result holds the same alternative as `like`, so comparing the two checks the type along
    // with the value.
    if (std::holds_alternative<int>(like)) return store.getInt(key);
    if (std::holds_alternative<float>(like)) return store.getFloat(key);
    return store.getString(key);
}

TEST(PreferenceValues, EveryTypeReadsBackWhatWasSet) {
    struct Case {
        std::string key;
        Value value;
    };
    // Texts with a nul inside need their length spelled out: std::string("a\0b") would stop at the
    // nul and hold just "a", while the length 3 keeps the whole text.
    const Case cases[] = {
        {"zero", 0},
        {"negative", -1},
        {"smallest int", std::numeric_limits<int>::min()},
        {"largest int", std::numeric_limits<int>::max()},
        {"half", 0.5f},
        {"huge negative float", -1e30f},
        {"denormal float", std::numeric_limits<float>::denorm_min()},
        {"infinity", std::numeric_limits<float>::infinity()},
        {"empty text", std::string()},
        {"Username", std::string("ann")},
        {"unicode", std::string("na\xc3\xafve \xe2\x9c\x93")},
        {"text with a nul", std::string("a\0b", 3)},
        {"long text", std::string(100000, 'x')},
        {"", std::string("empty key")},
        {std::string("key\0with nul", 12), 12},
        {"Robert'); DROP TABLE prefs;--", 7},
    };
    Log log;
    PreferenceStore store = PreferenceStore::inMemory(log);
    // Writing the whole table before reading any of it exposes a write that disturbs another key.
    // The keys are distinct, so 16 cases must leave 16 entries.
    for (const auto& c : cases) put(store, c.key, c.value);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(store.hasKey(c.key));
        EXPECT_EQ(readLike(store, c.key, c.value), c.value);
    }
    EXPECT_EQ(store.entries().size(), std::size(cases));
    EXPECT_TRUE(log.lines().empty());
}

TEST(PreferenceValues, NanFloatReadsBackAsNan) {
    Log log;
    PreferenceStore store = PreferenceStore::inMemory(log);
    store.setFloat("brightness", std::numeric_limits<float>::quiet_NaN());
    // NaN compares unequal to itself, so it cannot sit in the table above, where EXPECT_EQ would
    // fail even on a perfect round trip. SQLite also turns a NaN bound as a double into NULL,
    // which makes it the float most easily lost.
    EXPECT_TRUE(std::isnan(store.getFloat("brightness")));
    EXPECT_EQ(store.getInt("brightness"), 0);
}

TEST(PreferenceValues, MissingKeyOrOtherTypeReadsAsZeroOrEmpty) {
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        std::string asString;
    };
    // Getters do not convert between types: "gems" holds the int 30, yet getFloat gives 0 and not
    // 30.
    const Case cases[] = {
        {"missing", 0, 0.0f, ""},
        {"gems", 30, 0.0f, ""},
        {"volume", 0, 0.75f, ""},
        {"Username", 0, 0.0f, "ann"},
    };
    Log log;
    PreferenceStore store = PreferenceStore::inMemory(log);
    store.setInt("gems", 30);
    store.setFloat("volume", 0.75f);
    store.setString("Username", "ann");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.getInt(c.key), c.asInt);
        EXPECT_EQ(store.getFloat(c.key), c.asFloat);
        EXPECT_EQ(store.getString(c.key), c.asString);
    }
    EXPECT_FALSE(store.hasKey("missing"));
}

TEST(PreferenceValues, SettingAnotherTypeReplacesTheValue) {
    Log log;
    PreferenceStore store = PreferenceStore::inMemory(log);
    store.setInt("unit3", 1);
    store.setString("unit3", "yes");
    EXPECT_EQ(store.getInt("unit3"), 0);
    EXPECT_EQ(store.getString("unit3"), "yes");
    // A key has one value whatever its type. Were the int kept beside the text, entries() would
    // list "unit3" twice.
    ASSERT_EQ(store.entries().size(), 1u);
    EXPECT_EQ(store.entries()[0].second, Value(std::string("yes")));
}

TEST(PreferenceKeys, DeleteKeyRemovesOnlyThatKey) {
    Log log;
    PreferenceStore store = PreferenceStore::inMemory(log);
    store.setInt("gems", 30);
    store.setString("Username", "");
    EXPECT_TRUE(store.hasKey("Username")) << "an empty text is a value, not a missing key";
    store.deleteKey("gems");
    // Deleting an absent key is no error; the empty log at the end of the test covers this call
    // too.
    store.deleteKey("never set");
    EXPECT_FALSE(store.hasKey("gems"));
    EXPECT_EQ(store.getInt("gems"), 0);
    EXPECT_TRUE(store.hasKey("Username"));
    EXPECT_TRUE(log.lines().empty());
}

TEST(PreferenceKeys, DeleteAllEmptiesTheStoreAndItStaysUsable) {
    Log log;
    PreferenceStore store = PreferenceStore::inMemory(log);
    store.setInt("gems", 30);
    store.setFloat("camMoveSpeed", 1.7f);
    store.setString("Username", "ann");
    store.deleteAll();
    EXPECT_TRUE(store.entries().empty());
    EXPECT_FALSE(store.hasKey("gems"));
    store.setInt("gems", 5);
    EXPECT_EQ(store.getInt("gems"), 5);
}

TEST(PreferenceKeys, EntriesComeInKeyOrderWithTheirStoredType) {
    Log log;
    PreferenceStore store = PreferenceStore::inMemory(log);
    store.setString("b", "text");
    store.setInt("a1", 2);
    store.setFloat("a", 1.5f);
    store.setInt("B", 3);
    // Keys sort by byte value and not alphabetically: 'B' is 0x42 and 'a' is 0x61, so "B" comes
    // first, and "a" precedes the longer "a1". Comparing the pairs also checks which type each
    // value came back as.
    std::vector<std::pair<std::string, Value>> expected = {
        {"B", 3}, {"a", 1.5f}, {"a1", 2}, {"b", std::string("text")}};
    EXPECT_EQ(store.entries(), expected);
}

TEST(PreferenceKeys, MovedStoreKeepsItsEntries) {
    Log log;
    PreferenceStore first = PreferenceStore::inMemory(log);
    first.setInt("gems", 30);
    PreferenceStore second = std::move(first);
    EXPECT_EQ(second.getInt("gems"), 30);
    // An empty path marks a store that lives in memory, and the move must carry that over as well.
    EXPECT_TRUE(second.path().empty());
}

TEST(PreferenceFile, ValuesSurviveReopeningTheFile) {
    TempFolder folder;
    // Neither "user" nor "data" exists yet, so opening the store has to create both folders.
    const fs::path file = folder.root / "user" / "data" / "preferences.db";
    Log log;
    {
        PreferenceStore store(file, log);
        EXPECT_EQ(store.path(), file);
        store.setInt("gems", 30);
        store.setFloat("camMoveSpeed", 1.7f);
        store.setString("Username", "ann");
        store.setInt("deleted", 1);
        store.deleteKey("deleted");
        EXPECT_TRUE(fs::exists(withSuffix(file, "-wal"))) << "the store writes through a write-ahead log";
    }
    PreferenceStore reopened(file, log);
    // The uppercase 'U' sorts ahead of the lowercase names, and the deleted key must not return
    // after the reopen.
    std::vector<std::pair<std::string, Value>> expected = {
        {"Username", std::string("ann")}, {"camMoveSpeed", 1.7f}, {"gems", 30}};
    EXPECT_EQ(reopened.entries(), expected);
    EXPECT_TRUE(log.lines().empty());
}

// Checks a file that is not a store: moved to the first free aside name with its bytes, a log line
// naming both paths, and a new store that works and reopens cleanly.
void expectMovedAsideAndReplaced(const fs::path& file, Log& log) {
    // An earlier aside file is never overwritten.
    const fs::path earlier = withSuffix(file, ".corrupt-1");
    // The name with 1 is already taken by the file written below, so the first free one ends in 2.
    const fs::path aside = withSuffix(file, ".corrupt-2");
    writeBytes(earlier, "an earlier file");
    // Read before the store opens, because opening is what moves these bytes to the aside name.
    const std::string original = fileBytes(file);
    {
        PreferenceStore store(file, log);
        EXPECT_EQ(store.path(), file);
        store.setInt("gems", 30);
    }
    // Callers must pass in a log without lines: the one line counted here has to come from opening
    // the store, and the setInt after it must add none.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(file.string()), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(aside.string()), std::string::npos) << log.lines()[0];
    EXPECT_EQ(fileBytes(aside), original);
    EXPECT_EQ(fileBytes(earlier), "an earlier file");

    // Cleared so that what follows shows only the second open, which must accept the replacement
    // file without another move.
    log.clear();
    PreferenceStore reopened(file, log);
    EXPECT_EQ(reopened.getInt("gems"), 30);
    EXPECT_TRUE(log.lines().empty());
}

TEST(PreferenceFile, GarbageFileIsMovedAsideAndANewStoreStarts) {
    std::string noise(8192, '\0');
    std::uint32_t x = 12345;
    for (char& c : noise) {
        // Unsigned arithmetic wraps at 32 bits, and the start value is fixed, so each run tests
        // the same bytes. The top byte is taken because the low bits of such a generator repeat
        // after short periods.
        x = x * 1664525u + 1013904223u;
        c = char(x >> 24);
    }
    struct Case {
        const char* name;
        std::string bytes;
        std::string log;
    };
    // The third case takes 16 bytes, the 15 characters and their closing nul, which is how an
    // SQLite file begins. It gets past a check of the header alone and fails only on what follows.
    const Case cases[] = {
        {"short text", "gems=30\nUsername=ann\n", ""},
        {"noise", noise, ""},
        {"database header then noise", std::string("SQLite format 3", 16) + noise, ""},
        {"noise beside a log", noise, noise.substr(0, 4096)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = folder.root / "preferences.db";
        writeBytes(file, c.bytes);
        // An empty `log` means that no -wal file is created at all, rather than one of zero
        // length.
        if (!c.log.empty()) writeBytes(withSuffix(file, "-wal"), c.log);
        Log log;
        expectMovedAsideAndReplaced(file, log);
    }
}

TEST(PreferenceFile, DamagedStoreIsMovedAside) {
    TempFolder folder;
    const fs::path file = folder.root / "preferences.db";
    Log log;
    {
        PreferenceStore store(file, log);
        for (int i = 0; i < 50; ++i) store.setInt("unit" + std::to_string(i), 1);
    }
    // Closing the last connection folds the log into the file; the table's page follows the schema page.
    std::string bytes = fileBytes(file);
    // The overwrite below covers bytes 4096 to 8191, so the file must reach at least that far; a
    // shorter one would put the iterators out of range.
    ASSERT_GE(bytes.size(), 8192u);
    std::fill(bytes.begin() + 4096, bytes.begin() + 8192, '\xab');
    writeBytes(file, bytes);
    expectMovedAsideAndReplaced(file, log);
}

TEST(PreferenceFile, DatabaseOfAnotherSchemaIsMovedAside) {
    struct Case {
        const char* name;
        bool startFromStore;
        const char* sql;
    };
    // The cases differ in what gives them away: a missing prefs table, a version number, and a
    // table with the right name but other columns.
    const Case cases[] = {
        {"another program's database", false, "CREATE TABLE scores(name TEXT, points INTEGER)"},
        {"a newer version of the store", true, "PRAGMA user_version=2"},
        {"a prefs table of another layout", true,
         "DROP TABLE prefs; CREATE TABLE prefs(key TEXT, data BLOB)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = folder.root / "preferences.db";
        Log log;
        // The temporary store is destroyed at the end of the statement, which closes the file
        // before SQLite changes it directly.
        if (c.startFromStore) PreferenceStore(file, log).setInt("gems", 30);
        RawDatabase(file).exec(c.sql);
        // A leftover log would mean that the change is not yet in the main file, and the byte
        // comparison in the helper would then start from the wrong contents.
        ASSERT_FALSE(fs::exists(withSuffix(file, "-wal")));
        expectMovedAsideAndReplaced(file, log);
    }
}

TEST(PreferenceFile, FolderInTheWayIsLeftAloneAndValuesStayInMemory) {
    TempFolder folder;
    const fs::path file = folder.root / "preferences.db";
    // The inner folder makes the obstacle non-empty and gives the test something to find
    // afterwards, to show that it was neither moved nor cleared.
    fs::create_directories(file / "inside");
    Log log;
    PreferenceStore store(file, log);
    EXPECT_TRUE(log.contains(file.string())) << testing::PrintToString(log.lines());
    EXPECT_TRUE(fs::is_directory(file / "inside"));
    EXPECT_FALSE(fs::exists(withSuffix(file, ".corrupt-1")));
    // The empty path tells the caller that nothing will be saved, while setting and getting work
    // as usual.
    EXPECT_TRUE(store.path().empty());
    store.setInt("gems", 30);
    EXPECT_EQ(store.getInt("gems"), 30);
}

// Runs `check` in a child process without the right to override file permissions (as "nobody"
// when the test runs as root); returns its exit status, 0 when every check held.
int runUnprivileged(const std::function<int()>& check) {
    // Permissions are dropped in a child because a process that gives up root cannot take it back,
    // and later tests need the parent unchanged.
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        // The group goes first: once the user id has changed, the process no longer has the right
        // to change its group. Status 100 means that the drop itself failed.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
        // Leaving through _exit skips the destructors of the caller's objects, whose copies in the
        // child would delete the parent's temporary folder.
        _exit(check());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    // 200 stands for a child ended by a signal, and -1 above for a failed fork or wait, so neither
    // can pass for the 0 of success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

TEST(PreferenceFile, ReadOnlyStoreIsReadAndTheRunsChangesStayInMemory) {
    struct Case {
        const char* what;
        fs::perms folder;
        fs::perms file;
    };
    // A writable file in a read-only folder still cannot be written through a write-ahead log,
    // since the -wal file has to be created beside it.
    const Case cases[] = {
        {"read-only folder", fs::perms(0555), fs::perms(0666)},
        {"read-only file", fs::perms(0777), fs::perms(0444)},
        {"both read-only", fs::perms(0555), fs::perms(0444)},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const fs::path dir = folder.root / "data";
        const fs::path file = dir / "preferences.db";
        {
            Log log;
            PreferenceStore store(file, log);
            store.setInt("gems", 30);
            store.setFloat("volume", 0.00995f);
            store.setString("Username", "ann");
        }
        ASSERT_FALSE(fs::exists(withSuffix(file, "-wal"))) << c.what;
        const std::string before = fileBytes(file);
        // An unprivileged child must be able to pass through the outer folder to reach the store.
        // The folder's own mode goes last, after the file inside it has been set.
        fs::permissions(folder.root, fs::perms(0755));
        fs::permissions(file, c.file);
        fs::permissions(dir, c.folder);

        // An EXPECT failure in the child would be recorded in its copy of the test state and lost,
        // so the outcome travels back as a number.
        int status = runUnprivileged([&] {
            Log log;
            PreferenceStore store(file, log);
            if (store.getInt("gems") != 30 || store.getFloat("volume") != 0.00995f ||
                store.getString("Username") != "ann")
                return 1;
            store.setInt("gems", 31);
            store.setFloat("volume", 0.5f);
            store.deleteKey("Username");
            if (store.getInt("gems") != 31 || store.getFloat("volume") != 0.5f || store.hasKey("Username"))
                return 2;
            // Three changes were made by now, yet one line in total is expected: the notice
            // belongs to the opening, not to each write.
            if (log.lines().size() != 1 || !log.contains("can be read but not written") ||
                !log.contains(file.string()))
                return 3;
            return 0;
        });
        // Write permission has to return before TempFolder is destroyed, or a run without root
        // could not delete the file.
        fs::permissions(dir, fs::perms(0755));
        EXPECT_EQ(status, 0) << c.what << ": 1 values not read, 2 changes not kept, 3 not told exactly once";
        EXPECT_EQ(fileBytes(file), before) << c.what;
        EXPECT_FALSE(fs::exists(withSuffix(file, ".corrupt-1"))) << c.what;
    }
}

TEST(PreferenceFaults, WriteThatCannotGetTheLockIsLoggedAndTheStoreCarriesOn) {
    TempFolder folder;
    const fs::path file = folder.root / "preferences.db";
    Log log;
    PreferenceStore store(file, log);
    store.setInt("gems", 30);
    {
        // Another copy of the game that holds the write lock past the store's patience.
        RawDatabase other(file);
        // BEGIN IMMEDIATE takes the write lock at once, without changing any data. Readers are not
        // blocked under a write-ahead log, so getInt below still answers.
        other.exec("BEGIN IMMEDIATE");
        EXPECT_NO_THROW(store.setInt("gems", 31));
        EXPECT_TRUE(log.contains("cannot write 'gems'")) << testing::PrintToString(log.lines());
        // The failed write must not linger in memory: the store still gives 30, which is what the
        // file holds.
        EXPECT_EQ(store.getInt("gems"), 30);
        other.exec("ROLLBACK");
    }
    log.clear();
    store.setInt("gems", 32);
    EXPECT_EQ(store.getInt("gems"), 32);
    EXPECT_TRUE(log.lines().empty());
}

// write() may accept only part of the buffer, so the loop resumes at `done` until the four bytes
// are out. Raw byte order will do, as both ends are the same program.
bool writeAll(int fd, std::int32_t value) {
    const char* p = reinterpret_cast<const char*>(&value);
    for (std::size_t done = 0; done < sizeof value;) {
        ssize_t n = write(fd, p + done, sizeof value - done);
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

// Returns false at the end of the pipe as well as on error, which is how the reader learns that
// the writer is gone. After a false result `value` may be partly overwritten and must not be used.
bool readAll(int fd, std::int32_t& value) {
    char* p = reinterpret_cast<char*>(&value);
    for (std::size_t done = 0; done < sizeof value;) {
        ssize_t n = read(fd, p + done, sizeof value - done);
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

// The forked writer: confirms each value on the pipe only once setInt has returned. It leaves through
// _exit so nothing of the parent's test state runs in it.
[[noreturn]] void writeCounterUntilKilled(const fs::path& file, int confirmations) {
    // Nothing may escape from here: an exception unwinding into the test body would destroy the
    // child's copy of TempFolder and delete the folder under the parent.
    try {
        Log log;
        PreferenceStore store(file, log);
        if (!log.lines().empty()) _exit(2);
        for (std::int32_t i = 1; i < std::numeric_limits<std::int32_t>::max(); ++i) {
            store.setInt("counter", i);
            // A failed write is logged, not thrown, so the log has to be checked before the value
            // is confirmed. Otherwise the parent would count a value that was not stored.
            if (!log.lines().empty()) _exit(3);
            if (!writeAll(confirmations, i)) _exit(4);
        }
    } catch (...) {
        _exit(5);
    }
    _exit(0);
}

TEST(PreferenceDurability, KilledWriterLosesNothingItConfirmed) {
    TempFolder folder;
    const fs::path file = folder.root / "preferences.db";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // While the child held a read end itself, its writes would not fail after the parent had
        // gone.
        close(fds[0]);
        writeCounterUntilKilled(file, fds[1]);
    }
    // The read loops end only when no write end is open. With this copy left open, the second loop
    // would wait forever after the child's death.
    close(fds[1]);

    constexpr int wanted = 200;
    int confirmed = 0;
    std::int32_t last = 0, value = 0;
    while (confirmed < wanted && readAll(fds[0], value)) {
        last = value;
        ++confirmed;
    }
    kill(child, SIGKILL);
    int status = 0;
    // Waiting first ensures that the child has released its file locks and its pipe end before the
    // store is reopened.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Confirmations still in the pipe were written before the kill and count too.
    while (readAll(fds[0], value)) last = value;
    close(fds[0]);
    ASSERT_EQ(confirmed, wanted) << "the writer stopped early, exit status " << status;
    // The child must have died by the signal; one that left by itself would have closed its store
    // in good order and proved nothing about a crash.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "exit status " << status;

    Log log;
    PreferenceStore store(file, log);
    EXPECT_TRUE(log.lines().empty()) << testing::PrintToString(log.lines());
    EXPECT_FALSE(fs::exists(withSuffix(file, ".corrupt-1")));
    const int counter = store.getInt("counter");
    // If 207 was the last number read from the pipe, the file may hold 207, or 208 when the kill
    // fell between setInt and its confirmation.
    EXPECT_GE(counter, last);
    // The writer may have committed one value more than it lived to confirm.
    EXPECT_LE(counter, last + 1);
}

// Sets one environment variable for a scope and puts the earlier state back afterwards, keeping
// "unset" apart from "set but empty". It keeps the name as a bare pointer, so the text must
// outlive the object; string literals do.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name(name) {
        // The old value is copied because the pointer from getenv may become invalid as soon as
        // setenv changes the variable.
        if (const char* old = std::getenv(name)) saved = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (saved)
            setenv(name, saved->c_str(), 1);
        else
            unsetenv(name);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name;
    std::optional<std::string> saved;
};

TEST(PreferenceFileLocation, DataFolderThenXdgThenHomeThenWorkingFolder) {
    struct Case {
        const char* dataDir;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An XDG value that is null, empty or relative is passed over for HOME: "relative/xdg" still
    // leads to /home/ann/.local/share. A given data folder is used directly, without the
    // "ramparts" level that the XDG and HOME paths gain.
    const Case cases[] = {
        {"/srv/data", "/xdg", "/home/ann", "/srv/data/preferences.db"},
        {"", "/xdg", "/home/ann", "/xdg/ramparts/preferences.db"},
        {"", nullptr, "/home/ann", "/home/ann/.local/share/ramparts/preferences.db"},
        {"", "", "/home/ann", "/home/ann/.local/share/ramparts/preferences.db"},
        {"", "relative/xdg", "/home/ann", "/home/ann/.local/share/ramparts/preferences.db"},
        {"", nullptr, nullptr, "./ramparts-data/preferences.db"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        ScopedEnvironment xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnvironment home("HOME", c.home);
        // Paths compare element by element without being normalised, so the leading "./" of the
        // last case is part of what is checked.
        EXPECT_EQ(preferenceFile(c.dataDir), fs::path(c.expected));
    }
}

}  // namespace
}  // namespace platform
