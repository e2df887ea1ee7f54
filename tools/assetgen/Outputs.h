// The generator's work list: each job makes a few output files, independently of the others.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Atlas.h"

namespace assetgen {

struct OutputFile {
    std::string path; // relative to the output folder
    std::vector<std::uint8_t> bytes;
};

using Job = std::function<std::vector<OutputFile>()>;

// Everything the game loads: atlases, backdrops and sounds.
std::vector<Job> ResourceJobs();
// Overview sheets for people, not for the game.
std::vector<Job> ContactSheetJobs();

// The atlas image and its description, under Atlas/.
std::vector<OutputFile> AtlasFiles(const Atlas& atlas);
OutputFile PngFile(std::string path, const Canvas& canvas);

// Runs the jobs on up to threads workers and writes their files under folder. Each job's
// output depends only on the job, so the files are the same whatever the scheduling.
bool RunJobs(const std::vector<Job>& jobs, const std::string& folder, unsigned threads);

} // namespace assetgen
