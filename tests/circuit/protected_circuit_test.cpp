// Protected circuit files: a circuit file in protected form opens with its password as its plain
// twin opens, and saved it is written in protected form again under the same password; a wrong
// password, a cancelled prompt and a read where nobody can be asked each open nothing. Saved for an
// older release (the positional 5.03), it stays protected and opens again with its password as the
// same circuit.
#include "circuit/cir_file.h"
#include "circuit/cir_file_legacy.h"
#include "circuit/circuit_doc.h"
#include "circuit/cir_file_positional.h"
#include "circuit/old_version_save.h"
#include "netlist/run_object.h"
#include "support/protected_text.h"
#include "support/status_codes.h"

#include "../common/cirfile_fixtures.h"
#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "circuit_summary.h"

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
    EXPECT_EQ(doc.accessDenied, 0);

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
        // Its content stayed closed: the document says so (its pages would show their background only).
        EXPECT_EQ(doc.accessDenied, 1);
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
    EXPECT_EQ(quiet.accessDenied, 1);
    EXPECT_EQ(look.accessDenied, 1);
    // A document that reads the file again with the right password is open to it.
    env.presenter.password = "s3cret";
    EXPECT_EQ(ReadCircuitFile(quiet, path, kReadQuiet), kStatusOk);
    EXPECT_EQ(quiet.accessDenied, 0);
}

// Saved as the positional 5.03 of an older release, a protected circuit is written protected too,
// and opens again with its password into the same circuit as its plain save of that version; the
// wrong password still opens nothing.
TEST_F(ProtectedCircuit, SavedForAnOlderReleaseItStaysProtectedAndOpensAgainAsTheSameCircuit)
{
    // The RC filter, protected under the password as this program saves it.
    {
        CCTDoc plain(kDocSchematic);
        ASSERT_EQ(ReadCircuitFile(plain, AppCirfileFixture("rc_filter.cir"), kReadQuiet), kStatusOk);
        ASSERT_EQ(WriteCircuitFile(plain, dir / "rc.cir"), kStatusOk);
        // Its plain 5.03 twin.
        ASSERT_EQ(WriteOldVersionFile(plain, dir / "plain_503.cir"), kStatusOk) << Messages(env);
        WriteBytes(dir / "rc.cir", EncodeProtectedText(ReadBytes(dir / "rc.cir"), "s3cret"));
    }
    env.presenter.passwordAnswer = 1;
    env.presenter.password = "s3cret";
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, dir / "rc.cir", 0), kStatusOk) << Messages(env);
    const std::string expected = CircuitSummary(doc, true, 0);
    ASSERT_EQ(SaveCircuitAsOldVersion(doc, 0x50003, dir / "old.cir"), kStatusOk) << Messages(env);
    EXPECT_EQ(Messages(env), "");

    // Nothing of the circuit's text can be read in the file; deciphered, it is the plain 5.03 save.
    std::string saved = ReadBytes(dir / "old.cir");
    EXPECT_EQ(saved.find("Ondrix V"), std::string::npos);
    std::string byProduct;
    ASSERT_EQ(DecodeProtectedText(nullptr, saved, byProduct, "s3cret"), kStatusOk);
    EXPECT_EQ(saved.rfind("5.03\r\nOndrix V\r\nTavlen Software\r\n", 0), 0u);
    EXPECT_EQ(saved, ReadBytes(dir / "plain_503.cir"));

    // Opened with its password: the same circuit, read as a 5.03 file, and its saves protected.
    env.presenter.passwordPrompts.clear();
    CCTDoc back(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(back, dir / "old.cir", 0), kStatusOk) << Messages(env);
    EXPECT_EQ(Messages(env), "");
    ASSERT_EQ(env.presenter.passwordPrompts.size(), 1u);
    EXPECT_EQ(env.presenter.passwordPrompts[0], "old.cir");
    EXPECT_EQ(back.circuitFile.version, 0x50003u);
    EXPECT_EQ(CircuitSummary(back, true), expected);
    CCTDoc plainBack(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(plainBack, dir / "plain_503.cir", kReadQuiet), kStatusOk);
    EXPECT_EQ(CircuitSummary(back, true), CircuitSummary(plainBack, true));
    EXPECT_FALSE(back.protectionValue.empty());
    ASSERT_EQ(WriteCircuitFile(back, dir / "again.cir"), kStatusOk) << Messages(env);
    EXPECT_EQ(ReadBytes(dir / "again.cir").find("[Main]"), std::string::npos);

    // The wrong password opens nothing of it, and leaves no password to the document.
    env.presenter.password = "secret";
    CCTDoc wrong(kDocSchematic);
    EXPECT_EQ(ReadCircuitFile(wrong, dir / "old.cir", 0), kStatusAlreadyReported);
    EXPECT_EQ(Messages(env), "Incorrect password. Access denied.\n");
    EXPECT_EQ(wrong.GetThread()->Circuit().SectionCount(), 0);
    EXPECT_TRUE(wrong.protectionValue.empty());
}

// A protected file whose deciphered text is a damaged positional circuit names its fault and opens
// nothing (no password left to the document).
TEST_F(ProtectedCircuit, ADamagedPositionalCircuitInsideOpensNothing)
{
    WriteBytes(dir / "bad.cir",
               EncodeProtectedText("5.03\r\nOndrix V\r\nTavlen Software\r\n\r\n:**** fonts ****\r\nmany\r\n", "s3cret"));
    env.presenter.passwordAnswer = 1;
    env.presenter.password = "s3cret";
    CCTDoc doc(kDocSchematic);
    EXPECT_EQ(ReadCircuitFile(doc, dir / "bad.cir", 0), kStatusAlreadyReported);
    const std::string messages = Messages(env);
    EXPECT_NE(messages.find("bad.cir"), std::string::npos) << messages;
    EXPECT_EQ(doc.GetThread()->Circuit().SectionCount(), 0);
    EXPECT_TRUE(doc.protectionValue.empty());
}

} // namespace
