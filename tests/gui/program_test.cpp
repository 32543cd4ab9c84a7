// The program itself: without "@" it needs a place to show its windows and says so when it has
// none; the batch road opens no window and runs without any display.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() /
               ("ondrix_program_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy_file(fs::path(ONDRIX_TEST_DATA) / "rc_step.cir", dir_ / "rc_step.cir");
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Runs the program with its arguments, with no display and no Qt platform in its environment.
    int RunWithoutDisplay(const std::string& arguments)
    {
        const std::string command = "cd '" + dir_.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                                    std::string(ONDRIX_EXECUTABLE) + "' " + arguments + " >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::path dir_;
};

TEST_F(ProgramTest, WindowsWithoutADisplayEndWithAMessage)
{
    EXPECT_EQ(RunWithoutDisplay("rc_step.cir"), 2);
    EXPECT_NE(ReadFile(dir_ / "err.txt").find("ondrix: the windows need a display"), std::string::npos)
        << ReadFile(dir_ / "err.txt");
    EXPECT_FALSE(fs::exists(dir_ / "rc_step.TNO"));
}

TEST_F(ProgramTest, TheBatchRoadNeedsNoDisplay)
{
    std::ofstream(dir_ / "runs.bat") << "rc_step.cir /T\n";
    EXPECT_EQ(RunWithoutDisplay("@runs.bat"), 0) << ReadFile(dir_ / "err.txt");
    EXPECT_NE(ReadFile(dir_ / "rc_step.TNO").find("V(OUT)"), std::string::npos);
    EXPECT_TRUE(ReadFile(dir_ / "err.txt").empty()) << ReadFile(dir_ / "err.txt");
}

} // namespace
