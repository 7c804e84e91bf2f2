#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/log.h"

namespace platform {

// Persistent key-value store of ints, floats and texts in one SQLite file, written through: every set
// or delete is committed before it returns, so a killed process keeps everything it was told was set.
// Not thread-safe; the Log must outlive the store. Run-time SQLite faults are logged and never thrown.
class PreferenceStore {
public:
    using Value = std::variant<int, float, std::string>;

    // Opens or creates the store file (parent folders created). A file that cannot be opened as a
    // store (not a database, or the wrong schema) is renamed aside to "<file>.corrupt-<N>" (N the first
    // free number), with a log line naming both paths, and a new store is started; never silently
    // overwritten. A store that can be read but not written (a read-only file or folder) is read into
    // memory, where this run's changes are kept, with one log line. When the file cannot be used at all
    // (no permission, locked, cannot be moved aside) the store keeps its values in memory for this run
    // and says so in the log.
    PreferenceStore(const std::filesystem::path& file, Log& log);
    // A store that lives in memory only (":memory:"), for tests.
    static PreferenceStore inMemory(Log& log);
    PreferenceStore(PreferenceStore&&) noexcept;
    PreferenceStore& operator=(PreferenceStore&&) noexcept;
    ~PreferenceStore();

    // A missing key, or one stored with another type, reads as 0, 0.0f or "".
    int getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    std::string getString(std::string_view key) const;
    // Setting a key replaces its value and its type.
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();
    // Every entry in key order (bytewise), for the state dump: the stored type decides the variant.
    std::vector<std::pair<std::string, Value>> entries() const;
    // Empty for a store in memory.
    const std::filesystem::path& path() const { return file; }

private:
    class Connection;
    PreferenceStore(std::unique_ptr<Connection> connection, std::filesystem::path file);

    std::unique_ptr<Connection> connection;
    std::filesystem::path file;
};

// Where the store file of a user lives: <dataDir>/preferences.db. When dataDir is empty it is
// $XDG_DATA_HOME/ramparts, else $HOME/.local/share/ramparts, else ./ramparts-data.
std::filesystem::path preferenceFile(const std::filesystem::path& dataDir);

}  // namespace platform
