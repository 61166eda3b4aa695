// A program that links one layer's whole library with only the layers below it: any symbol the
// layer takes from a layer above it is left undefined and the link fails.
int main() { return 0; }
