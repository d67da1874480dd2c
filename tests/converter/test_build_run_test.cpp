// The build made for the tests from its profile file and one CMake line: run as a user runs it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <unistd.h>

#include "build_profile.h"
#include "test_processes.h"

namespace {

using converter::profile;

class TestBuild : public ::testing::Test {
private:
    rtest::TempDir dir_;
};

std::string banner_box() {
    const std::string stars(50, '*');
    const std::string frame = "*                                                *";
    std::string box;
    for (const std::string_view line :
         {std::string_view(stars), std::string_view(frame), profile.title,
          std::string_view("*      Preparing gridded data for Voxler         *"), std::string_view(frame),
          profile.credit, profile.version, std::string_view(frame), profile.species,
          std::string_view("*       With normalization of frequency          *"), std::string_view(frame),
          std::string_view(stars)}) {
        box += ' ';
        box += line;
        box += '\n';
    }
    return box;
}

// Answers on standard input, the pause's reply typed on the terminal.
rtest::ChildResult run_program(const std::string& answers) {
    rtest::write_file("answers.txt", answers);
    const rtest::Pty terminal;
    terminal.type("go\n");
    rtest::Child child([&] {
        terminal.become_controlling_terminal(false);
        rtest::stdin_from_file("answers.txt");
        ::execl(TEST_BUILD_PROGRAM, TEST_BUILD_PROGRAM, static_cast<char*>(nullptr));
        return 127;
    });
    return child.wait();
}

TEST_F(TestBuild, ConvertsAGridOfItsShape) {
    // Three rows of four: a fifth value on the first line and a fourth row are never read.
    rtest::write_file("TESTGRID_0000001_grd.txt", "1 0 2 0 7\n0 3 0 0\n0 0 0 2\n9 9 9 9\n");
    rtest::write_file("samples.txt", " 1.250 TESTGRID_0000001_grd.txt\n");
    const rtest::ChildResult r = run_program("samples.txt\n1\n1\n5\n");
    EXPECT_TRUE(r.exited_with(0)) << "status " << r.status << "\n" << r.err;
    EXPECT_EQ(r.out.substr(0, banner_box().size()), banner_box());
    EXPECT_NE(r.out.find("\nThe maximum age is  1.250 Ma\n"), std::string::npos) << r.out;
    EXPECT_TRUE(r.out.ends_with("\n. . .  1 files treated. . .\n")) << r.out;
    EXPECT_EQ(r.err,
              "PAUSE  200 statement executed\n"
              "To resume execution, type go.  Other input will terminate the job.\n"
              "Execution resumes after PAUSE.\n");
    // X is y(j) / 14, Y is x(i) / 25, Z is -(1.25 / 5), F is 100 times the count over 8; the
    // rows run fastest.
    EXPECT_EQ(rtest::read_file("TESTGRID_0000001_XYZFsn.txt"),
              "0.1429,0.2000, -0.250, 12.50\n"
              "0.1429,0.6000, -0.250,  0.00\n"
              "0.1429,1.0000, -0.250,  0.00\n"
              "0.4286,0.2000, -0.250,  0.00\n"
              "0.4286,0.6000, -0.250, 37.50\n"
              "0.4286,1.0000, -0.250,  0.00\n"
              "0.7143,0.2000, -0.250, 25.00\n"
              "0.7143,0.6000, -0.250,  0.00\n"
              "0.7143,1.0000, -0.250,  0.00\n"
              "1.0000,0.2000, -0.250,  0.00\n"
              "1.0000,0.6000, -0.250,  0.00\n"
              "1.0000,1.0000, -0.250, 25.00\n");
}

}  // namespace
