// tests/lts/param_test.cpp
#include "lts/lts.h"
#include "lts/param.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/halt.h"
#include "tests/support/halt_capture.h"

namespace qur {
namespace {

using Lines = std::vector<std::string>;

class param : public ::testing::Test {
 protected:
  void SetUp() override { lts_Init(); }
  // The program path and parameters are shared by the whole process, so they are cleared for the
  // tests that follow.
  void TearDown() override {
    SetProgramPath("");
    SetProgramParams({});
  }
  static void Start(const char* program, std::vector<std::string> params) {
    // The folder is there to be cut off: the expected usage lines show the bare program name.
    SetProgramPath(std::string("/opt/qur/") + program);
    SetProgramParams(std::move(params));
  }
};

TEST_F(param, FileNamesAndDefaultExtensions) {
  struct Case {
    std::vector<std::string> params;
    const char* in;
    const char* out;
  };
  // With the switch, everything from the first dot of the file name is replaced, so "dir/a.b.c"
  // becomes "dir/a.lts" and the folder stays. Without it, names are kept as given, including their
  // case.
  const Case cases[] = {
      {{"in", "out.x", "-DEFEXT"}, "in.lts", "out.agm"},
      {{"IN.LTS", "OUT.AGM"}, "IN.LTS", "OUT.AGM"},
      {{"dir/a.b.c", "d\\e.f", "-x", "-DEFEXT"}, "dir/a.lts", "d\\e.agm"},  // fourth place counts too
      {{"in", "out", "-dd", "-ds", "-DEFEXT"}, "in", "out"},                 // fifth place does not
      {{"in", "out", "-defext"}, "in", "out"},                               // upper case only
      {{"in", "out", "-DEFEXT", "-DEFEXT"}, "in.lts", "out.agm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params[0] + " " + c.params[1]);
    // Names and options last from one round to the next, so each case starts from a fresh state.
    param_Init();
    Start("qurl2n", c.params);
    ParamFiles("LTS", "AGM");
    EXPECT_EQ(ParamInfile(), c.in);
    EXPECT_EQ(ParamOutfile(), c.out);
    // The second name can be read both as the output file and as the second input, whichever the
    // program needs.
    EXPECT_EQ(ParamInFile2(), c.out);
  }
}

TEST_F(param, ConverterUsage) {
  // The last two have enough parameters, but an option in one of the two name places does not
  // count as a file name.
  const std::vector<std::vector<std::string>> bad = {{}, {"in.lts"}, {"-x", "out"}, {"in", "-DEFEXT"}};
  for (const auto& params : bad) {
    SCOPED_TRACE(params.size());
    param_Init();
    Start("qurnor", params);
    test::Halted h = test::RunToHalt([] { ParamFiles("LTS", "LTS"); });
    EXPECT_EQ(h.exit_code, 0);
    EXPECT_EQ(h.lines, Lines{"Usage: qurnor input_file.lts output_file.lts"});
  }
}

TEST_F(param, ComparatorOptions) {
  struct Case {
    std::vector<std::string> params;
    Lines lines;
    bool stab;
    bool div;
  };
  // The order of the lines is fixed, stabilities before divergences, even when "-DD" is given
  // first. Options count in places three to five, and another word between them, such as "-x", is
  // passed over without a line.
  const Case cases[] = {
      {{"a.agm", "b.agm", "-ds", "-dd"},
       {"Comparison of initial stabilities deactivated.", "Comparison of divergences deactivated."}, false, false},
      {{"a.agm", "b.agm", "-DD", "-x", "-DS"},
       {"Comparison of initial stabilities deactivated.", "Comparison of divergences deactivated."}, false, false},
      {{"a.agm", "b.agm", "-DEFEXT", "-dd"}, {"Comparison of divergences deactivated."}, true, false},
      {{"a.agm", "b.agm", "-Ds", "-dD"}, {}, true, true},  // mixed case is not an option
      {{"a.agm", "b.agm", "x", "y", "z", "-ds"}, {}, true, true},  // sixth place does not count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params[2]);
    param_Init();
    Start("qurcoma", c.params);
    // This call does the parsing and must come first; the getters below only report what it
    // stored.
    EXPECT_EQ(test::CaptureLines([] { ParamCompareOptions("AGM"); }), c.lines);
    EXPECT_EQ(ParamCompareStab(), c.stab);
    EXPECT_EQ(ParamCompareDiv(), c.div);
    EXPECT_EQ(ParamInfile(), "a.agm");
    EXPECT_EQ(ParamInFile2(), "b.agm");
  }
}

TEST_F(param, ComparatorUsage) {
  Start("qurcoma", {"a.agm", "-ds"});
  test::Halted h = test::RunToHalt([] { ParamCompareOptions("AGM"); });
  EXPECT_EQ(h.exit_code, 0);
  EXPECT_EQ(h.lines, Lines{"Usage: qurcoma input_file1.agm input_file2.agm"});

  // Options are handled before the names are checked: the third parameter still prints its line,
  // and then the option in the second place leads to the usage line.
  Start("qurcoma", {"a.agm", "-ds", "-ds"});
  h = test::RunToHalt([] { ParamCompareOptions("AGM"); });
  EXPECT_EQ(h.lines, (Lines{"Comparison of initial stabilities deactivated.",
                            "Usage: qurcoma input_file1.agm input_file2.agm"}));
}

TEST_F(param, NamesBeforeParamFilesStopWithCode10) {
  struct Case {
    std::string (*get)();
    const char* line;
  };
  const Case cases[] = {
      {ParamInfile, "error in module param: ParamInfile: InFile is empty string"},
      {ParamOutfile, "error in module param: ParamOutfile: OutFile is empty string"},
      {ParamInFile2, "error in module param: ParamInFile2: InFile2 is empty string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    test::Halted h = test::RunToHalt([&] { c.get(); });
    EXPECT_EQ(h.exit_code, 10);
    EXPECT_EQ(h.lines, Lines{c.line});
  }
}

TEST_F(param, KeepWindowOption) {
  struct Case {
    std::vector<std::string> params;
    bool keep;
  };
  const Case cases[] = {{{"s.lot", "s.lts", "-we"}, true},
                        {{"s.lot", "s.lts", "-DEFEXT", "-WE"}, true},
                        {{"s.lot", "s.lts", "-We"}, false},
                        {{"s.lot", "s.lts"}, false}};
  for (const Case& c : cases) {
    Start("qurssg", c.params);
    ParamFiles("LOT", "LTS");
    EXPECT_EQ(ParamKeepWindow(), c.keep);
  }
}

}  // namespace
}  // namespace qur
