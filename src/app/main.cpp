/*
 * Hands the command line to runCommandLine and returns its result as the exit status.
 */
#include "app/app.h"

int main(int argc, char** argv) { return leaprun::runCommandLine(argc, argv); }
