// lts/param.h
// The command line of the programs that take an input and an output file (the state space
// generator and the converters) and of the comparator, which takes two inputs: the two names,
// the option "-DEFEXT", the comparator's options and the usage line. Owns the file names.
// The parameters are those RunProgram stored (ProgramParams, foundation/halt.h); tests set them
// with SetProgramParams.
#pragma once
#include <string>
#include <string_view>

namespace qur {

void param_Init();
// When the condition holds: "error in module param: " + message, exit code 10.
void param_Check(bool failed, std::string_view message);

// Takes the first two parameters as the input and output file; "-DEFEXT" as third or fourth
// parameter gives them the extensions (lower-cased). Too few parameters, or a name beginning
// with "-", end the program with the usage line.
void ParamFiles(std::string_view ext1, std::string_view ext2);
// The comparator's entry: its "deactivated" lines, then ParamFiles with the extension for both files.
void ParamCompareOptions(std::string_view ext);

std::string ParamInfile();
std::string ParamOutfile();
std::string ParamInFile2();  // the comparator's second input (the second parameter)

// Options in the third to fifth place, in lower or upper case only.
bool ParamCompareStab();  // false with "-ds" or "-DS"
bool ParamCompareDiv();   // false with "-dd" or "-DD"
bool ParamKeepWindow();   // true with "-we" or "-WE"; only the Windows forms ask

}  // namespace qur
