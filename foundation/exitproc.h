// foundation/exitproc.h
// The program's chain of exit procedures: every end of the program (return from main, a halt,
// a break key or termination request) runs it once, newest procedure first.
// A procedure that joins the chain keeps the head it found and puts it back when it runs.
#pragma once

namespace qur {

using ExitProcedure = void (*)();

void exitproc_Init();  // empty chain; hooks it to the end of the program and to the break keys

ExitProcedure ExitProc();  // the head; nullptr when the chain is empty
void SetExitProc(ExitProcedure proc);

// Runs the chain: takes the head away, calls it, and again while a head is left.
void RunExitChain();

}  // namespace qur
