// assetgen: draws the cards, backs, backdrops and interface art and synthesises the sounds.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <thread>

#include "Font.h"
#include "Outputs.h"

#ifndef ASSETGEN_FONT_DIR
// Used only when the build defines no folder; --fonts replaces either value at run time.
#define ASSETGEN_FONT_DIR ""
#endif

namespace {

void Usage() {
    std::puts("usage: assetgen [--out DIR] [--contact-sheets DIR] [--fonts DIR] [--threads N]\n"
              "  --out DIR             write the game's resources (atlases, backdrops, sounds) under DIR\n"
              "  --contact-sheets DIR  write overview sheets of all the art under DIR\n"
              "  --fonts DIR           folder holding the DejaVu fonts\n"
              "  --threads N           worker threads (default: all cores); output does not depend on it");
}

} // namespace

int main(int argc, char** argv) {
    std::string out, sheets, fonts = ASSETGEN_FONT_DIR;
    // The standard library may report 0 here when it can't tell the number of cores.
    unsigned threads = std::thread::hardware_concurrency();
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Guards each read of the following argument: an option that needs a value but comes last
        // falls through to the usage text, as an unknown option does, and exits with 2. Only
        // --help exits with 0.
        bool hasValue = i + 1 < argc;
        if (arg == "--out" && hasValue) {
            out = argv[++i];
        } else if (arg == "--contact-sheets" && hasValue) {
            sheets = argv[++i];
        } else if (arg == "--fonts" && hasValue) {
            fonts = argv[++i];
        } else if (arg == "--threads" && hasValue) {
            threads = unsigned(std::stoul(argv[++i]));
        } else {
            Usage();
            return arg == "--help" ? 0 : 2;
        }
    }
    if (out.empty() && sheets.empty()) {
        Usage();
        return 2;
    }
    try {
        // Fonts are opened before any job runs, because the drawing code fetches them through a
        // shared accessor.
        assetgen::Fonts::Open(fonts);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
    bool ok = true;
    if (!out.empty()) {
        ok = assetgen::RunJobs(assetgen::ResourceJobs(), out, threads) && ok;
    }
    if (!sheets.empty()) {
        // RunJobs stands to the left of the &&, so the sheets are still made when the resources
        // failed, and that earlier failure still decides the exit status.
        ok = assetgen::RunJobs(assetgen::ContactSheetJobs(), sheets, threads) && ok;
    }
    return ok ? 0 : 1;
}
