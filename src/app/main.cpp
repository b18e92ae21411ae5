/*
 * Passes the command line to runMossbit, whose result becomes the exit status.
 */
#include "app/launch.h"

int main(int argc, char** argv) { return mossbit::runMossbit(argc, argv); }
