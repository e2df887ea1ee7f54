// Running jobs in parallel and writing what they make.
#include "Outputs.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>

#include "Png.h"

namespace assetgen {

// Packs an atlas into in-memory files and runs jobs on several threads, writing what they return.
// AtlasFiles encodes its canvases through PngFile and adds a text description; RunJobs passes each
// file to WriteFileBytes. The workers share a job counter, a success flag and a lock for messages.
std::vector<OutputFile> AtlasFiles(const Atlas& atlas) {
    std::vector<OutputFile> files;
    files.push_back(PngFile("Atlas/" + atlas.imageFile, atlas.image));
    for (size_t i = 0; i < atlas.pages.size() && i < atlas.pageFiles.size(); ++i) {
        files.push_back(PngFile("Atlas/" + atlas.pageFiles[i], atlas.pages[i]));
    }
    files.push_back({"Atlas/" + atlas.name + ".atlas", {atlas.description.begin(), atlas.description.end()}});
    return files;
}

OutputFile PngFile(std::string path, const Canvas& canvas) {
    return {std::move(path), EncodePng(canvas)};
}

bool RunJobs(const std::vector<Job>& jobs, const std::string& folder, unsigned threads) {
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    std::mutex report;
    auto worker = [&] {
        for (size_t i = next++; i < jobs.size(); i = next++) {
            try {
                for (const OutputFile& f : jobs[i]()) {
                    // EncodePng returns no bytes when it fails, so an empty file counts as an
                    // error.
                    if (f.bytes.empty() || !WriteFileBytes(folder + "/" + f.path, f.bytes)) {
                        std::lock_guard guard(report);
                        std::fprintf(stderr, "assetgen: cannot write %s\n", f.path.c_str());
                        ok = false;
                    }
                }
            } catch (const std::exception& e) {
                // An exception leaving a thread would end the program; caught here, it fails only
                // this job.
                std::lock_guard guard(report);
                std::fprintf(stderr, "assetgen: %s\n", e.what());
                ok = false;
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < std::max(1u, threads); ++t) {
        pool.emplace_back(worker);
    }
    // The workers hold this function's locals by reference, so they must finish before it returns.
    for (auto& t : pool) {
        t.join();
    }
    return ok;
}

} // namespace assetgen
