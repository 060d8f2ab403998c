#pragma once
// Tests that read the resource folder the build made (SG_RESOURCE_DIR, ".../Resources"): the
// program folder points beside it and the text tables are loaded from it.

#include "platform/host_path.h"
#include "platform/program_folders.h"
#include "shell/portable/text_tables.h"

#include <algorithm>
#include <string>

inline bool UseBuildResources() {
    std::string folder = std::string(SG_RESOURCE_DIR);
    folder.resize(folder.size() - std::string("Resources").size());
    std::u16string program = WidePathFromHost(folder);
    std::copy(program.begin(), program.end() + 1, ProgramFolder);
    FreeTextTables();
    return LoadTextTableFiles();
}

inline void ForgetBuildResources() {
    FreeTextTables();
    ProgramFolder[0] = 0;
}
