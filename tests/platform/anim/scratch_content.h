/*
 * Gives a test a throwaway content directory under the system's temporary folder: the constructor
 * empties and lays it out, write() fills it, options() points an App at it and the destructor
 * deletes it.
 */
#pragma once

// A content folder of its own per test, written from strings, for files that must be wrong.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/app/app.h"

namespace test {

class ScratchContent {
public:
    // The path comes from the running test's name, so keep one instance alive per test: a second
    // would empty the first one's folder.
    ScratchContent() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = std::filesystem::temp_directory_path() /
               ("ramparts-scratch-" + std::string(info->test_suite_name()) + "-" + info->name());
        std::filesystem::remove_all(root);
        for (const char* dir : {"scenes", "templates", "animators", "sounds"})
            std::filesystem::create_directories(root / dir);
    }
    ~ScratchContent() { std::filesystem::remove_all(root); }
    ScratchContent(const ScratchContent&) = delete;
    ScratchContent& operator=(const ScratchContent&) = delete;

    // The subfolder must already exist, as ofstream creates no directories.
    void write(const std::string& relative, const std::string& text) const {
        std::ofstream(root / relative) << text;
    }
    platform::App::Options options() const {
        platform::App::Options o;
        o.contentDir = root;
        return o;
    }

    std::filesystem::path root;
};

}  // namespace test
