// vgademo: runs one of the system's scenes on the emulated PC, in a window
// or headless, and exits with the program's status.
#include "host/program.h"

int main(int argc, char** argv) { return host::runCommandLine(argc, argv, host::Program{}); }
