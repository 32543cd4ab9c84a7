// Names of the running test's own files and folders under the temporary folder.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

// The prefix, the running test's name and the process id: two test runs on one machine keep out of
// each other's files.
inline std::string TestFolderName(const std::string& prefix)
{
    return prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + std::to_string(::getpid());
}
