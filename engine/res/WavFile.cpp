// The WAV length reader: walks the RIFF chunks to the format and the data.
#include "engine/res/WavFile.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace eng {

// Divides the data chunk's size by the byte rate from the format chunk before it, hopping from
// chunk to chunk by their stated sizes, for at most 64 chunks, without reading the samples.
double WavDuration(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    char riff[12];
    if (!in.read(riff, 12) || std::string(riff, 4) != "RIFF" || std::string(riff + 8, 4) != "WAVE") {
        return 0;
    }
    std::uint32_t byteRate = 0;
    for (int guard = 0; guard < 64; ++guard) {
        char head[8];
        if (!in.read(head, 8)) {
            return 0;
        }
        std::uint32_t size = static_cast<unsigned char>(head[4]) | static_cast<unsigned char>(head[5]) << 8 |
                             static_cast<unsigned char>(head[6]) << 16 |
                             static_cast<std::uint32_t>(static_cast<unsigned char>(head[7])) << 24;
        std::string id(head, 4);
        if (id == "fmt " && size >= 16) {
            unsigned char fmt[16];
            if (!in.read(reinterpret_cast<char*>(fmt), 16)) {
                return 0;
            }
            byteRate = fmt[8] | fmt[9] << 8 | fmt[10] << 16 | static_cast<std::uint32_t>(fmt[11]) << 24;
            // 16 bytes are already read, and RIFF pads odd chunks to even length: a size of 17
            // skips 1 + 1.
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (id == "data") {
            // 352800 bytes at 176400 per second give 2.0; without an earlier format chunk the rate
            // is still 0.
            return byteRate ? static_cast<double>(size) / byteRate : 0;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return 0;
}

} // namespace eng
