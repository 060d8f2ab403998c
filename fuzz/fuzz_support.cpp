/*
 * Gives each fuzz target a scratch folder named after the process, made empty on first use and
 * removed at exit, and writes input bytes as files inside it. The program's data and program roots
 * are pointed into that folder once per process, through static flags, so later calls cost
 * nothing. EmptyFuzzPageTable returns the page store to its state with no pages.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "document/score_page_files.h"
#include "pages/page_images.h"
#include "pages/page_index.h"
#include "pages/page_table.h"
#include "platform/program_folders.h"
#include "platform/uni_file.h"
#include "platform/utf8.h"

namespace {

namespace fs = std::filesystem;

// Declared ahead because Scratch registers it with atexit before its definition.
void RemoveScratch();

const fs::path& Scratch() {
    static const fs::path folder = [] {
        // The process id keeps parallel fuzz processes out of each other's folders; a leftover
        // folder of the same name is emptied first.
        const fs::path made = fs::temp_directory_path() / ("sg_fuzz_" + std::to_string(getpid()));
        fs::remove_all(made);
        fs::create_directories(made);
        std::atexit(RemoveScratch);
        return made;
    }();
    return folder;
}

void RemoveScratch() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal at exit from throwing.
    fs::remove_all(Scratch(), ignored);
}

// With separator set the root ends in '/', as ProgramFolder's does; AppDataFolder gets none.
template <size_t N> void SetRoot(char16_t (&root)[N], const fs::path& folder, bool separator) {
    std::u16string wide = Utf16FromUtf8(folder.string());
    if (separator)
        wide += u'/';
    std::memset(root, 0, sizeof root);
    // At most N - 1 units are copied after the memset, so the root is always zero-terminated even
    // when truncated.
    std::copy_n(wide.begin(), std::min(wide.size(), N - 1), root);
}

// The scratch folder is the target's own: a failure to write there is the harness's fault.
void WriteWhole(const char16_t* path, const uint8_t* data, size_t size) {
    FILE* file = UniFopen(path, u"wb");
    // An empty input skips fwrite and leaves an empty file.
    if (file == nullptr || (size != 0 && std::fwrite(data, 1, size, file) != size))
        std::abort();
    std::fclose(file);
}

} // namespace

std::u16string FuzzScratchPath(const std::u16string& name) {
    return Utf16FromUtf8(Scratch().string()) + u"/" + name;
}

void MakeFuzzFolder(const std::u16string& name) {
    fs::create_directories(Scratch() / Utf8FromUtf16(name));
}

std::u16string WriteFuzzInput(const std::u16string& name, const uint8_t* data, size_t size) {
    const std::u16string path = FuzzScratchPath(name);
    WriteWhole(path.c_str(), data, size);
    return path;
}

void UseFuzzWorkingFolder() {
    static const bool made = [] {
        const fs::path data = Scratch() / "data";
        fs::create_directories(data / "RuvozErede_v5" / "Working Documents");
        SetRoot(AppDataFolder, data, false);
        return true;
    }();
    (void)made;
}

void UseFuzzProgramFolder() {
    static const bool made = [] {
        const fs::path program = Scratch() / "program";
        fs::create_directories(program / "Resources");
        SetRoot(ProgramFolder, program, true);
        const std::string narrow = program.string() + "/";
        // Truncated to kProgramFolderNarrowBytes - 1 bytes after zeroing, as SetRoot does for the
        // wide root.
        std::memset(ProgramFolderNarrow, 0, sizeof ProgramFolderNarrow);
        std::copy_n(narrow.begin(), std::min<size_t>(narrow.size(), kProgramFolderNarrowBytes - 1),
                    ProgramFolderNarrow);
        return true;
    }();
    (void)made;
}

std::u16string WriteFuzzWorkingFile(const char16_t* name, const uint8_t* data, size_t size) {
    char16_t path[kPathUnits];
    if (!BuildWorkingFolderPath(path, name))
        std::abort();
    WriteWhole(path, data, size);
    return path;
}

// The page images are freed while the table still holds its entries; only then are the table, its
// count and the reserved index size zeroed, and the current entry set to -1 rather than slot 0.
void EmptyFuzzPageTable() {
    ReleasePageImageAreas();
    FreeLoadedImage();
    std::memset(PageTable, 0, sizeof PageTable);
    PageEntryCount = 0;
    CurrentPageEntry = -1;
    PageIndexReserved = 0;
}
