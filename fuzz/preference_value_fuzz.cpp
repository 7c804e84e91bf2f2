// libFuzzer target for the preference store's reading of stored values: rows of any kind and any
// SQLite type, as a file edited by hand or by another program may hold them.
//
// Input: one row per line, "key<TAB>kind<TAB>type<TAB>value", type one of integer, real, text, blob,
// null; the value is read as a number with strtoll/strtod (so nan, inf and 1e999 come through).

#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/prefs/preference_store.h"

namespace {

namespace fs = std::filesystem;

struct Row {
    std::string key, kind, type, value;
};

std::vector<Row> rows(std::string_view text) {
    std::vector<Row> out;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line) && out.size() < 64) {
        Row r;
        std::string* parts[] = {&r.key, &r.kind, &r.type, &r.value};
        std::size_t at = 0;
        for (int i = 0; i < 4; ++i) {
            std::size_t tab = i < 3 ? line.find('\t', at) : std::string::npos;
            *parts[i] = line.substr(at, tab == std::string::npos ? std::string::npos : tab - at);
            if (tab == std::string::npos) break;
            at = tab + 1;
        }
        out.push_back(std::move(r));
    }
    return out;
}

// Writes the rows straight into a store file of the right layout, past every check of the store.
void writeStore(const fs::path& file, const std::vector<Row>& rows) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
                 "PRAGMA application_id=1382895718;PRAGMA user_version=1;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", -1, &s,
                       nullptr);
    for (const Row& r : rows) {
        sqlite3_bind_text(s, 1, r.key.data(), int(r.key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 2, std::strtoll(r.kind.c_str(), nullptr, 10));
        if (r.type == "integer")
            sqlite3_bind_int64(s, 3, std::strtoll(r.value.c_str(), nullptr, 0));
        else if (r.type == "real")
            sqlite3_bind_double(s, 3, std::strtod(r.value.c_str(), nullptr));
        else if (r.type == "blob")
            sqlite3_bind_blob(s, 3, r.value.data(), int(r.value.size()), SQLITE_TRANSIENT);
        else if (r.type == "null")
            sqlite3_bind_null(s, 3);
        else
            sqlite3_bind_text(s, 3, r.value.data(), int(r.value.size()), SQLITE_TRANSIENT);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform;
    std::vector<Row> stored = rows(std::string_view(reinterpret_cast<const char*>(data), size));
    const fs::path dir = fs::temp_directory_path() / ("ramparts-prefs-fuzz-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "preferences.db";
    writeStore(file, stored);
    {
        Log log;
        PreferenceStore store(file, log);
        std::size_t seen = 0;
        for (const auto& entry : store.entries()) seen += entry.first.size();
        for (const Row& r : stored) {
            volatile int i = store.getInt(r.key);
            volatile float f = store.getFloat(r.key);
            seen += store.getString(r.key).size() + std::size_t(store.hasKey(r.key)) + std::size_t(i != 0) +
                    std::size_t(f != 0);
            store.setFloat(r.key, store.getFloat(r.key));
        }
        if (seen == std::size_t(-1)) std::abort();
    }
    fs::remove_all(dir);
    return 0;
}
