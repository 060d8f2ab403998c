#include "platform/program_folders.h"

// The native build keeps no registry: the program folder stays the executable's folder.
void ReadResourcePath() {}
