#pragma once

// A data folder of the running test's own under the system's temporary folder, empty at the
// start and removed at the end, so tests that save files never meet each other's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace testsupport {

inline std::filesystem::path FreshTestFolder(const char* group) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / group / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace testsupport
