// Names of the running test's own files and folders under the temporary folder.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

// The prefix, the running test's name and the process id: two test runs on one machine keep out of
// each other's files. A parameterised test's name ("Case/Param") gives one name, not a folder in a
// folder that another user's run may have left.
inline std::string TestFolderName(const std::string& prefix)
{
    std::string name = prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                       std::to_string(::getpid());
    for (char& c : name)
        if (c == '/')
            c = '_';
    return name;
}
