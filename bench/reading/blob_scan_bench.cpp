// The blob scan over a whole engraved A4 page at 300 dpi, with the limits of a text-region
// search (blobs up to 100 pixels).

#include "recognition/driver/recognition_progress_state.h"
#include "recognition/reading/blob_scan.h"
#include "score/score_record.h"
#include "tests/engine/symbols/stave_test_pages.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

void BM_BlobScanWholePage(benchmark::State& state) {
    stave_test::TestPage page;
    // The page and table are loaded once per benchmark run. If either is missing, the benchmark is
    // skipped with an error.
    if (!stave_test::LoadPbmPage(std::string(SG_STAVE_PAGES) + "/quartet-300.pbm", page)) {
        state.SkipWithError("the engraved pages are not built");
        return;
    }
    std::ifstream in(std::string(SG_RESOURCE_DIR) + "/otable", std::ios::binary);
    const std::vector<uint8_t> table(std::istreambuf_iterator<char>(in), {});
    // The table read from the file must be exactly 2048 bytes. An empty or short file counts as
    // missing.
    if (table.size() != 2048) {
        state.SkipWithError("no otable");
        return;
    }
    RecognitionPageRecord.resolution = 300;
    RecognitionProgress.running = 1;
    // Holds up to 8192 blob boxes, and that capacity is passed to the scan with the buffer.
    std::vector<BlobBox> blobs(8192);
    for (auto _ : state) {
        // The scan state is assigned in full in every iteration, so nothing from the previous scan
        // carries over into the next.
        BlobScan = {2,
                    page.height - 3,
                    2,
                    page.width - 2,
                    0,
                    100,
                    0,
                    100,
                    100000,
                    int32_t(blobs.size()),
                    0,
                    blobs.data(),
                    table.data(),
                    0};
        // The page rows are passed as bytes, with the row width in words.
        ScanBitmapBlobs(page.wordsPerRow, reinterpret_cast<const uint8_t*>(page.Rows()),
                        page.height);
        benchmark::DoNotOptimize(BlobScan.blobCount);
    }
    state.counters["blobs"] = BlobScan.blobCount;
}
BENCHMARK(BM_BlobScanWholePage)->Unit(benchmark::kMillisecond);

} // namespace
