// The process entry point.
#include "client/ClientMain.h"
#include "client/VexalApp.h"

int main(int argc, char** argv) { return ClientMain<VexalApp>(argc, argv); }
