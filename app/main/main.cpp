// The process entry point.
#include "app/root/ClientMain.h"
#include "app/root/VexalApp.h"

int main(int argc, char** argv) { return ClientMain<VexalApp>(argc, argv); }
