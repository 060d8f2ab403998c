// The page table at its capacity: sorting the page list and writing and reading the page index,
// which run after every change of an entry.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "pages/page_index.h"
#include "document/page_list_model.h"
#include "pages/page_table.h"
#include "platform/program_folders.h"
#include "platform/utf8.h"

namespace {

// The odd entries in the table name one of these 64 score files, chosen by entry number modulo 64.
constexpr int32_t kScores = 64;

// Folder name includes the process id, so separate benchmark processes get separate folders.
std::filesystem::path BenchRoot() {
    return std::filesystem::temp_directory_path() / ("sg_page_bench_" + std::to_string(getpid()));
}

// A working folder of its own, removed at exit, with the score files the read entries belong to.
const std::u16string& BenchFolder() {
    // Built once, on first use: it creates the folder and score files, registers their removal at
    // exit, and points AppDataFolder at the root.
    static const std::u16string folder = [] {
        const std::filesystem::path root = BenchRoot();
        std::atexit([] { std::filesystem::remove_all(BenchRoot()); });
        std::filesystem::create_directories(root / "RuvozErede_v5");
        const std::u16string wide = Utf16FromUtf8(root.string());
        // Copies the UTF-16 path into AppDataFolder and ends it with a zero unit. AppDataFolder
        // must hold the path's length plus one.
        std::copy(wide.begin(), wide.end(), AppDataFolder);
        AppDataFolder[wide.size()] = 0;
        for (int32_t s = 0; s < kScores; ++s)
            std::fclose(std::fopen((root / ("Score " + std::to_string(s) + ".opt")).c_str(), "w"));
        return wide;
    }();
    return folder;
}

// A full table: half scans, half read pages of kScores scores, in a shuffled order.
std::vector<PageEntry> FullTable() {
    const std::u16string& folder = BenchFolder();
    std::vector<PageEntry> entries(kMaxPageEntries);
    for (int32_t i = 0; i < kMaxPageEntries; ++i) {
        PageEntry& e = entries[static_cast<size_t>(i)];
        // Ids follow the order of creation, before the shuffle below.
        e.id = static_cast<int16_t>(i);
        const std::u16string name = u"Scan " + Utf16FromUtf8(std::to_string(i));
        CopyEntryText(e.name, kPageNameUnits, name.c_str());
        e.resolution = 300;
        e.pageId = 100000 + i;
        // Only odd entries become read pages. For i = 65 the score is 1 and its page number 2, for
        // i = 129 score 1 and page 3, so no two entries share a score and page.
        if (i % 2 == 1) {
            const int32_t score = i % kScores;
            const std::u16string path =
                folder + u"/Score " + Utf16FromUtf8(std::to_string(score)) + u".opt";
            CopyEntryText(e.scorePath, kPathUnits, path.c_str());
            e.state = kPageRead;
            e.scorePageNumber = static_cast<int16_t>(i / kScores + 1);
        }
    }
    // The fixed seed gives the same shuffled order on every run.
    std::shuffle(entries.begin(), entries.end(), std::mt19937(7));
    return entries;
}

// Installs the entries as the global table and leaves no entry current.
void Install(const std::vector<PageEntry>& entries) {
    std::copy(entries.begin(), entries.end(), PageTable);
    PageEntryCount = static_cast<int32_t>(entries.size());
    CurrentPageEntry = -1;
}

void BM_RefreshShuffledPageList(benchmark::State& state) {
    const std::vector<PageEntry> entries = FullTable();
    for (auto _ : state) {
        // The shuffled entries go back untimed before each refresh, so every timed refresh starts
        // from the same unsorted order.
        state.PauseTiming();
        Install(entries);
        state.ResumeTiming();
        benchmark::DoNotOptimize(RefreshPageList(false, 17));
    }
}
BENCHMARK(BM_RefreshShuffledPageList)->Unit(benchmark::kMillisecond);

void BM_RefreshSortedPageList(benchmark::State& state) {
    Install(FullTable());
    // A first refresh before the loop means every timed refresh starts from the order that this
    // refresh left.
    RefreshPageList(false, -1);
    for (auto _ : state)
        benchmark::DoNotOptimize(RefreshPageList(false, 17));
}
BENCHMARK(BM_RefreshSortedPageList)->Unit(benchmark::kMillisecond);

void BM_WritePageIndex(benchmark::State& state) {
    Install(FullTable());
    for (auto _ : state)
        benchmark::DoNotOptimize(WritePageIndex());
}
BENCHMARK(BM_WritePageIndex)->Unit(benchmark::kMillisecond);

void BM_ReadPageIndex(benchmark::State& state) {
    Install(FullTable());
    // Writes the index once, so each timed read parses the same file that the full table produced.
    WritePageIndex();
    for (auto _ : state) {
        ReadPageIndex();
        benchmark::DoNotOptimize(PageEntryCount);
    }
}
BENCHMARK(BM_ReadPageIndex)->Unit(benchmark::kMillisecond);

} // namespace
