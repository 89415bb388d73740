// Names typed in another case than the files have, resolved on a real directory tree.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "posix/io/input_file.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

class NameResolutionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tav_names.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    for (const char* file :
         {"Src/Prog.Bas", "exact/x.bas", "exact/X.BAS", "order/b.bas", "order/B.bas", "order/B.BAS",
          "One/Two/Three/File.Bas", "dirs/Same/a.bas", "dirs/SAME/b.bas"}) {
      fs::path path = fs::path(root_) / file;
      fs::create_directories(path.parent_path());
      std::ofstream(path) << "10 END\r\n";
    }
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  std::string root_;
};

TEST_F(NameResolutionTest, EveryComponentMatchedExactFirstThenInByteOrder) {
  struct Row {
    const char* typed;
    const char* found;  // empty: nothing matches
  } rows[] = {
      {"Src/Prog.Bas", "Src/Prog.Bas"},
      {"src/prog.bas", "Src/Prog.Bas"},
      {"SRC/PROG.BAS", "Src/Prog.Bas"},
      {"exact/x.bas", "exact/x.bas"},  // the exact name, though X.BAS sorts first
      {"exact/X.BAS", "exact/X.BAS"},
      {"EXACT/X.bas", "exact/X.BAS"},  // no exact name: the first in byte order
      {"order/b.BAS", "order/B.BAS"},  // "B.BAS" < "B.bas" < "b.bas"
      {"one/two/three/file.bas", "One/Two/Three/File.Bas"},
      {"ONE/tWO/Three/FILE.bas", "One/Two/Three/File.Bas"},
      {"src/../SRC/prog.bas", "Src/../Src/Prog.Bas"},
      {"src//prog.bas", "Src//Prog.Bas"},
      // Only the first matching directory is looked in.
      {"dirs/same/a.bas", ""},
      {"dirs/same/b.bas", "dirs/SAME/b.bas"},
      {"src/nothere.bas", ""},
      {"nodir/prog.bas", ""},
      {"src/prog.bas/x", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    std::optional<std::string> found = ResolveCaseInsensitive(root_ + "/" + row.typed);
    if (*row.found == '\0') {
      EXPECT_FALSE(found.has_value()) << *found;
    } else {
      EXPECT_EQ(found.value_or("(nothing)"), root_ + "/" + row.found);
    }
  }
}

TEST_F(NameResolutionTest, AbsoluteAndRelativeNames) {
  // The whole absolute path in the wrong case, the temporary directory's own part too.
  EXPECT_EQ(ResolveCaseInsensitive(Upper(root_ + "/src/prog.bas")).value_or("(nothing)"),
            root_ + "/Src/Prog.Bas");
  fs::path before = fs::current_path();
  fs::current_path(root_);
  EXPECT_EQ(ResolveCaseInsensitive("SRC/prog.BAS").value_or("(nothing)"), "Src/Prog.Bas");
  EXPECT_EQ(ResolveCaseInsensitive("./src/PROG.bas").value_or("(nothing)"), "./Src/Prog.Bas");
  fs::current_path(before);
}

}  // namespace
}  // namespace tav
