// Runs every file of the given folders (and every given file) once through the
// fuzz target, without libFuzzer: the corpus replay of the test suite. A
// failed property or a crash fails the run; an empty corpus does too.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::filesystem::path> inputsOf(int argc, char** argv)
{
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        if (!std::filesystem::is_directory(path)) {
            inputs.push_back(path);
            continue;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
            if (entry.is_regular_file())
                inputs.push_back(entry.path());
        }
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::filesystem::path> inputs = inputsOf(argc, argv);
    if (inputs.empty()) {
        std::fprintf(stderr, "no input to replay\n");
        return 1;
    }
    for (const auto& path : inputs) {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 1;
        }
        // A copy of exactly the input's size, so that reading past its end is caught.
        const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
        auto* data = new std::uint8_t[bytes.size()];
        std::copy(bytes.begin(), bytes.end(), data);
        std::fprintf(stderr, "%s\n", path.c_str());
        LLVMFuzzerTestOneInput(data, bytes.size());
        delete[] data;
    }
    std::fprintf(stderr, "replayed %zu inputs\n", inputs.size());
    return 0;
}
