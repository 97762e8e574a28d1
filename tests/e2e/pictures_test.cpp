// The suite's own pictures in the programs that show them: each built program finds the
// pictures the build made, draws them where the intro puts them, and keeps the name picture's
// key prompt for the closing screen; a picture in the current directory comes first; with
// none to be found the text panels stand in.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "startup/startup_test_support.h"
#include "tools/picture.h"
#include "tools/png_file.h"
#include "tools/scr_file.h"

namespace {

namespace fs = std::filesystem;
using startup::testing::TempDir;
using tools::Picture;

fs::path FromEnvironment(const char* name, const fs::path& otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr ? fs::path(value) : otherwise;
}

fs::path BinDir() {
  return FromEnvironment("WW_BIN",
                         fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin");
}

fs::path SourceDir() {
  return FromEnvironment("WW_SOURCE", fs::path(__FILE__).parent_path().parent_path().parent_path());
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;

  // Line `row` (from 1) of the first <dump>.
  std::string DumpRow(int row) const {
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line) && !line.starts_with("#screen")) {
    }
    for (int i = 0; i < row && std::getline(lines, line); ++i) {
    }
    return line;
  }
};

// Runs a program headless in `directory`; `data` replaces the data directories when given.
ProgramRun RunHeadless(const std::string& program, const fs::path& directory,
                       const std::string& keys, std::optional<fs::path> data = {},
                       const std::string& display = "ega") {
  const fs::path out = directory / ".out", err = directory / ".err";
  std::vector<std::string> argv = {
      (BinDir() / program).string(), "--headless", "--display", display, "--keys", keys};
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(directory.c_str()) != 0) _exit(127);
    if (data) {
      setenv("WEIRWISE_DATA_DIR", data->c_str(), 1);
    } else {
      unsetenv("WEIRWISE_DATA_DIR");
    }
    const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    std::vector<char*> raw;
    for (std::string& arg : argv) raw.push_back(arg.data());
    raw.push_back(nullptr);
    execv(raw[0], raw.data());
    _exit(127);
  }
  int wait_status = 0;
  waitpid(child, &wait_status, 0);
  ProgramRun run;
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  run.out = ReadFile(out);
  run.err = ReadFile(err);
  return run;
}

// The graphics screen of an <fb> report.
struct Framebuffer {
  explicit Framebuffer(const fs::path& path) : bytes(ReadFile(path)) {
    const std::string header = "P5\n640 350\n15\n";
    EXPECT_TRUE(bytes.starts_with(header)) << path;
    bytes.erase(0, header.size());
    EXPECT_EQ(bytes.size(), 640u * 350u);
  }
  int operator()(int x, int y) const {
    return static_cast<unsigned char>(bytes[static_cast<std::size_t>(y * 640 + x)]);
  }
  std::string bytes;
};

Picture Source(const std::string& name) {
  return tools::ReadPng(SourceDir() / "assets" / (name + ".png"));
}

// The number of pixels of the rectangle (w x h from the picture's (px, py)) that differ from
// the screen's from (x, y).
int Differences(const Framebuffer& screen, int x, int y, const Picture& picture, int px = 0,
                int py = 0, std::optional<int> w = {}, std::optional<int> h = {}) {
  int differences = 0;
  for (int dy = 0; dy < h.value_or(picture.height); ++dy) {
    for (int dx = 0; dx < w.value_or(picture.width); ++dx) {
      if (screen(x + dx, y + dy) != picture.At(px + dx, py + dy)) ++differences;
    }
  }
  return differences;
}

struct Program {
  std::string name;
  std::string picture;  // its name picture
  std::string before;   // keys up to its intro
};
const Program kPrograms[] = {
    {"weirwise", "WEIRWISE", ""},
    {"sentryvu", "SENTRYVU", ""},
    {"zodided", "DUDEVEDU", "x"},  // a key for the page of file names first
};

TEST(IntroPictures, EachProgramDrawsTheBuiltLogoAndItsNameWhereTheIntroPutsThem) {
  const Picture logo = Source("QM-LOGO");
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    TempDir dir;
    const ProgramRun run =
        RunHeadless(program.name, dir.Path(), program.before + "<fb intro.pgm><dump>");
    ASSERT_EQ(run.status, 0) << run.err;
    const Framebuffer screen(dir.Path() / "intro.pgm");
    EXPECT_EQ(Differences(screen, 90, 30, logo), 0);
    const Picture name = Source(program.picture);
    EXPECT_EQ(Differences(screen, 1, 200, name), 0);
    // The name picture leaves the screen's rounded corners below it alone.
    EXPECT_EQ(screen(0, 349), 8);
    EXPECT_EQ(screen(639, 349), 8);
    // It carries its own key prompt: none is written over it.
    EXPECT_EQ(run.DumpRow(24), std::string(80, ' '));
  }
}

TEST(IntroPictures, TheClosingScreenShowsThePromptOfTheNamePicture) {
  TempDir dir;
  const ProgramRun run = RunHeadless("sentryvu", dir.Path(), "xq<fb closing.pgm>");
  ASSERT_EQ(run.status, 0) << run.err;
  const Framebuffer screen(dir.Path() / "closing.pgm");
  // Captured at (128, 318)-(332, 334) from the name drawn at (1, 200), shown at (210, 200).
  const Picture name = Source("SENTRYVU");
  EXPECT_EQ(Differences(screen, 210, 200, name, 127, 118, 205, 17), 0);
  int prompt_pixels = 0;
  for (int y = 200; y < 217; ++y) {
    for (int x = 210; x < 415; ++x) prompt_pixels += screen(x, y) == 15;
  }
  EXPECT_GT(prompt_pixels, 200);  // the 25 letters of the prompt
}

TEST(IntroPictures, APictureInTheCurrentDirectoryComesBeforeTheBuiltOne) {
  TempDir dir;
  Picture own(40, 20, 12);
  own.At(0, 0) = 3;
  tools::WriteScrFile(dir.Path() / "weirwise.scr", tools::ImageBufferBytes(own));
  const ProgramRun run = RunHeadless("weirwise", dir.Path(), "<fb intro.pgm>");
  ASSERT_EQ(run.status, 0) << run.err;
  const Framebuffer screen(dir.Path() / "intro.pgm");
  EXPECT_EQ(Differences(screen, 1, 200, own), 0);
  EXPECT_EQ(Differences(screen, 90, 30, Source("QM-LOGO")), 0);
}

TEST(IntroPictures, TextPanelsStandInWhenNoPictureIsFound) {
  for (const std::string display : {"ega", "mono"}) {
    SCOPED_TRACE(display);
    TempDir dir;
    const ProgramRun run =
        RunHeadless("weirwise", dir.Path(), "<dump>", dir.Path() / "no-pictures", display);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.DumpRow(6).substr(22, 33), "       Quillmoor Software        ");
    EXPECT_EQ(run.DumpRow(18).substr(33, 10), "\"WEIRWISE\"");
    EXPECT_EQ(run.DumpRow(24).substr(28, 25), "Press any key to continue");
  }
}

}  // namespace
