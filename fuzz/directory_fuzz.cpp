// libFuzzer target: the directory loader and the curators' unpack/pack round trip.
//
// The input is split at its first "\n--\n" (or taken whole as Links1.dat) into the two files.
// Loading must end in Done or Failed and never crash; whatever unpack accepts, pack must turn
// back into the same bytes; whatever pack accepts as a source must survive unpack and pack.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "directory/DirectoryLoader.h"
#include "directory/DirectorySource.h"

namespace {

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "round trip broken: %s\n", what);
    std::abort();
}

void Load(std::string links1, std::string links2) {
    quorvel::DirectoryLoader loader("");
    loader.OpenFrom(std::move(links1), std::move(links2));
    for (;;) {
        const auto progress = loader.Load(64);
        if (progress != quorvel::DirectoryLoader::Progress::More) break;
    }
}

void RoundTrip(std::string_view links1, std::string_view links2) {
    auto source = quorvel::UnpackToSource(links1, links2);
    if (!source) return;
    auto packed = quorvel::PackSource(source.value());
    Require(packed.ok(), "pack refuses what unpack wrote");
    Require(packed.value().links1 == links1, "Links1.dat differs after unpack and pack");
    Require(packed.value().links2 == links2, "Links2.dat differs after unpack and pack");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find("\n--\n");
    const std::string_view links1 = input.substr(0, split);
    const std::string_view links2 = split == std::string_view::npos ? std::string_view() : input.substr(split + 4);

    Load(std::string(links1), std::string(links2));
    RoundTrip(links1, links2);

    // The same bytes as a source file.
    if (auto packed = quorvel::PackSource(input)) {
        Load(packed.value().links1, packed.value().links2);
        RoundTrip(packed.value().links1, packed.value().links2);
    }
    return 0;
}
