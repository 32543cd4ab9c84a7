// Protected circuit files: a circuit file in protected form opens with its password as its plain
// twin opens, and saved it is written in protected form again under the same password; a wrong
// password, a cancelled prompt and a read where nobody can be asked each open nothing.
#include "circuit/cir_file.h"
#include "circuit/cir_file_legacy.h"
#include "circuit/circuit_doc.h"
#include "netlist/run_object.h"
#include "support/protected_text.h"
#include "support/status_codes.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using testdoubles::MessageEnvironment;

namespace {

std::string Messages(const MessageEnvironment& env)
{
    std::string text;
    for (const auto& box : env.presenter.boxes)
        text += box.text + "\n";
    return text;
}

class ProtectedCircuit : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The plain twin as this program saves it, and its protected form under the password.
        CCTDoc plain(kDocSchematic);
        ASSERT_EQ(ReadCircuitFile(plain, std::string(ONDRIX_TEST_DATA) + "/cirfile/parts.cir", kReadQuiet), kStatusOk);
        ASSERT_EQ(WriteCircuitFile(plain, dir / "plain.cir"), kStatusOk);
        plainBytes = ReadBytes(dir / "plain.cir");
        WriteBytes(dir / "prot.cir", EncodeProtectedText(plainBytes, "s3cret"));
        env.presenter.boxes.clear();
    }

    MessageEnvironment env;
    TempDir dir;
    std::string plainBytes;
};

TEST_F(ProtectedCircuit, TheRightPasswordOpensItAsItsPlainTwinAndItsSaveStaysProtected)
{
    const std::string bytes = ReadBytes(dir / "prot.cir");
    // Nothing of the circuit's text can be read in the file.
    EXPECT_EQ(bytes.find("[Main]"), std::string::npos);
    env.presenter.passwordAnswer = 1;
    env.presenter.password = "s3cret";
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, dir / "prot.cir", 0), kStatusOk) << Messages(env);
    ASSERT_EQ(env.presenter.passwordPrompts.size(), 1u);
    EXPECT_EQ(env.presenter.passwordPrompts[0], "prot.cir");
    EXPECT_EQ(Messages(env), "");
    EXPECT_GT(doc.GetThread()->Circuit().SectionCount(), 0);

    // Saved, the file is protected again under the same password and holds the plain twin's text.
    ASSERT_EQ(WriteCircuitFile(doc, dir / "prot.cir"), kStatusOk) << Messages(env);
    std::string saved = ReadBytes(dir / "prot.cir");
    EXPECT_EQ(saved.find("[Main]"), std::string::npos);
    std::string byProduct;
    ASSERT_EQ(DecodeProtectedText(nullptr, saved, byProduct, "s3cret"), kStatusOk);
    EXPECT_EQ(saved, plainBytes);
    // No plain copy stands beside it.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        if (entry.path().filename() == "plain.cir")
            continue;
        const std::string other = ReadBytes(entry.path().string());
        EXPECT_EQ(other.find("[Main]"), std::string::npos) << entry.path();
    }
    // And it opens again with its password.
    CCTDoc again(kDocSchematic);
    EXPECT_EQ(ReadCircuitFile(again, dir / "prot.cir", 0), kStatusOk) << Messages(env);
}

TEST_F(ProtectedCircuit, AWrongPasswordACancelledPromptOrNobodyToAskOpensNothing)
{
    const std::string path = dir / "prot.cir";
    const struct {
        const char* what;
        int answer;
        const char* password;
        std::string message;
    } cases[] = {
        {"a wrong password", 1, "secret", "Incorrect password. Access denied."},
        {"an empty password", 1, "", "Incorrect password. Access denied."},
        {"the prompt cancelled", 2, "", ""},
        {"nobody to ask", 0, "", "The protected file '" + path + "' cannot be read."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        env.presenter.boxes.clear();
        env.presenter.passwordAnswer = c.answer;
        env.presenter.password = c.password;
        CCTDoc doc(kDocSchematic);
        EXPECT_EQ(ReadCircuitFile(doc, path, 0), kStatusAlreadyReported);
        EXPECT_EQ(Messages(env), c.message.empty() ? "" : c.message + "\n");
        EXPECT_EQ(doc.GetThread()->Circuit().SectionCount(), 0);
        EXPECT_TRUE(doc.protectionValue.empty());
        // The file is left as it was.
        EXPECT_EQ(ReadBytes(path), EncodeProtectedText(plainBytes, "s3cret"));
    }
    // A quiet read gives the status itself; a look into the file asks nobody.
    env.presenter.boxes.clear();
    env.presenter.passwordPrompts.clear();
    env.presenter.passwordAnswer = 1;
    env.presenter.password = "wrong";
    CCTDoc quiet(kDocSchematic);
    EXPECT_EQ(ReadCircuitFile(quiet, path, kReadQuiet), kMsgIncorrectPassword);
    CCTDoc look(kDocSchematic);
    EXPECT_EQ(ReadCircuitFile(look, path, kReadQuiet | kReadPrivateCopy), kStatusProtectedCircuit);
    EXPECT_EQ(env.presenter.passwordPrompts.size(), 1u);
    EXPECT_EQ(Messages(env), "");
}

} // namespace
