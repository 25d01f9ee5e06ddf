// programs/qursym.cpp
// qursym: moves the symbols of an LTS or AG file out into a symbol file, leaving short labels,
// or puts saved symbols back.
#include <string>

#include "foundation/console.h"
#include "foundation/exitcode.h"
#include "foundation/foundation.h"
#include "foundation/halt.h"
#include "foundation/qurenv.h"
#include "foundation/symmover.h"
#include "foundation/util.h"

namespace {

[[noreturn]] void SymUsage() {
  qur::ConsoleLine("usage: qursym <file.lts/ag> <newfile.lts/ag> <file.sym>        or");
  qur::ConsoleLine("       qursym <file.sym>    <file.lts/ag>    <newfile.lts/ag> ");
  qur::HaltProgram(qur::SymUsageExit);
}

int Qursym(int argc, char** argv) {
  qur::foundation_Init();
  qur::Banner("LTS/AG Symbols Mover");
  if (argc != 4) SymUsage();
  const std::string first = argv[1], second = argv[2], third = argv[3];
  if (!qur::InputExists(first)) {
    qur::ConsoleLine("error: input file not found");
    return qur::SymFileExit;
  }
  if (qur::IsLtsOrAgFile(first)) {
    qur::MoveSymbolsOut(first, second, third);
  } else if (qur::IsSymFile(first)) {
    qur::MoveSymbolsIn(first, second, third);
  } else {
    SymUsage();
  }
  return qur::ExitNormal;
}

}  // namespace

int main(int argc, char** argv) { return qur::RunProgram(argc, argv, Qursym); }
