// The trace tool against a whole pinned run, and against input it must refuse: its work
// in this process, and the built tool itself, whose bytes on stdout must be the pinned ones.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/named.h"
#include "tests/support/recording.h"
#include "tests/trace/trace.h"

namespace {

using testing_support::PrintTo;

namespace fs = std::filesystem;

struct Result {
    int status;
    std::string out, err;
};

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Result cloudtrace(const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = tracetool::cloudtrace(in, out, err);
    return {status, out.str(), err.str()};
}

std::string drawlines(const std::vector<float>& draws) {
    std::string text;
    char line[32];
    for (float draw : draws) {
        std::snprintf(line, sizeof line, "%.9g\n", draw);
        text += line;
    }
    return text;
}

std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (unsigned char c : text) hash = (hash ^ c) * 0x100000001b3u;
    return hash;
}

// The first lines and the last one of a trace, to read beside the hash of the whole.
std::string excerpt(const std::string& trace, int lines) {
    std::size_t end = 0;
    for (int i = 0; i < lines && end != std::string::npos; ++i) end = trace.find('\n', end + 1);
    const std::size_t lastline = trace.rfind('\n', trace.size() - 2) + 1;
    return trace.substr(0, end + 1) + "...\n" + trace.substr(lastline);
}

std::string hashtext(const std::string& trace) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a(trace)));
    return std::string(hash) + "\n";
}

// The pinned run: 109,746 draws from a fixed seed on the program's first map.
std::string pinnedinput() {
    return "5550 5265\n" +
           drawlines(testing_support::somedraws(testing_support::drawsperrun, 2026));
}

const fs::path golden(GOLDEN_DIR);

TEST(Cloudtrace, WholeRunMatchesThePinnedTrace) {
    const Result result = cloudtrace(pinnedinput());
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");

    // The pin: a readable excerpt and a hash of the whole trace, one for every compiler,
    // CPU and system. After a change of the generator's behaviour on purpose, re-pin with
    // CLOUDTRACE_PIN=1 and review the diff.
    if (std::getenv("CLOUDTRACE_PIN")) {
        std::ofstream(golden / "run2026.excerpt", std::ios::binary) << excerpt(result.out, 40);
        std::ofstream(golden / "run2026.fnv1a", std::ios::binary) << hashtext(result.out);
    }
    EXPECT_EQ(excerpt(result.out, 40), slurp(golden / "run2026.excerpt"));
    EXPECT_EQ(hashtext(result.out), slurp(golden / "run2026.fnv1a"))
        << "the whole trace differs from the pinned run";
}

// The built tool, started as a user starts it (through the emulator where there is one)
// with the input in a file: its exit status (0 or not) and its stdout, byte for byte.
struct ToolResult {
    bool succeeded;
    std::string out;
};

ToolResult runtool(const std::string& input) {
    // Files of their own for each test, which ctest may run side by side.
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    const fs::path in = fs::path(TRACE_DIR) / (name + ".in");
    const fs::path out = fs::path(TRACE_DIR) / (name + ".out");
    std::ofstream(in, std::ios::binary) << input;
    fs::remove(out);
    std::string command =
        TRACE_LAUNCHER "\"" CLOUDTRACE "\" < \"" + in.string() + "\" > \"" + out.string() + "\"";
#ifdef _WIN32
    command = "\"" + command + "\"";  // cmd /c drops the outer quotes
#endif
    const int status = std::system(command.c_str());
    ToolResult result{status == 0, slurp(out)};
    fs::remove(in);
    fs::remove(out);
    return result;
}

// A "\r\n" from a text-mode stdout must not pass.
TEST(Cloudtrace, ToolPrintsThePinnedTraceOnStdout) {
    const ToolResult result = runtool(pinnedinput());
    ASSERT_TRUE(result.succeeded);
    EXPECT_EQ(result.out.find('\r'), std::string::npos) << "the tool's lines end in \"\\r\\n\"";
    EXPECT_EQ(hashtext(result.out), slurp(golden / "run2026.fnv1a"))
        << "the tool's stdout differs from the pinned run";
}

TEST(Cloudtrace, ToolFailsOnBadInputWithNothingOnStdout) {
    const ToolResult result = runtool("5550 5265\n0.5\n1\n");
    EXPECT_FALSE(result.succeeded);
    EXPECT_EQ(result.out, "");
}

TEST(Cloudtrace, LeftOverDrawsAreNoError) {
    auto draws = testing_support::somedraws(testing_support::drawsperrun + 3, 5);
    const Result result = cloudtrace("0 0\n" + drawlines(draws));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("\ndraws 109746 paints 66051\n"), std::string::npos);
}

struct BadInput {
    const char* name;
    std::string input;
    std::string message;
};

class CloudtraceRefuses : public testing::TestWithParam<BadInput> {};

TEST_P(CloudtraceRefuses, WithOneLineAndStatusTwoAndNothingOnStdout) {
    const Result result = cloudtrace(GetParam().input);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "cloudtrace: " + GetParam().message + "\n");
}

const std::string size = "5550 5265\n";

INSTANTIATE_TEST_SUITE_P(
    Inputs, CloudtraceRefuses,
    testing::Values(
        BadInput{"nosizeline", "", "missing the size line \"W H\""},
        BadInput{"onesize", "5550\n0.5\n",
                 "the size line must be two sizes in twips, \"W H\", not \"5550\""},
        BadInput{"threesizes", "1 2 3\n",
                 "the size line must be two sizes in twips, \"W H\", not \"1 2 3\""},
        BadInput{"negativesize", "-15 30\n",
                 "the size line must be two sizes in twips, \"W H\", not \"-15 30\""},
        BadInput{"wordsize", "wide 30\n",
                 "the size line must be two sizes in twips, \"W H\", not \"wide 30\""},
        BadInput{"drawofone", size + "0.5\n1\n",
                 "line 3: a draw must be a number with 0 <= r < 1, not \"1\""},
        BadInput{"negativedraw", size + "-0.25\n",
                 "line 2: a draw must be a number with 0 <= r < 1, not \"-0.25\""},
        BadInput{"notanumber", size + "nan\n",
                 "line 2: a draw must be a number with 0 <= r < 1, not \"nan\""},
        BadInput{"trailingjunk", size + "0.5x\n",
                 "line 2: a draw must be a number with 0 <= r < 1, not \"0.5x\""},
        BadInput{"nodraws", size, "ran out of draws after 0"},
        BadInput{"onedrawshort",
                 size + drawlines(testing_support::somedraws(testing_support::drawsperrun - 1, 5)),
                 "ran out of draws after 109745"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
