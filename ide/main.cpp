/*
 * Passes the arguments to QunlyxIde::Main and returns its result as exit code.
 */
#include "Host.h"

int main(int argc, char** argv) { return QunlyxIde::Main(argc, argv); }
