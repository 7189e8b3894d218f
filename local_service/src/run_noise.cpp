/*
 * Turns the fixed text of a simulated build log into the log of one particular run. The
 * constructor draws a workspace and a derived data folder that stay the same for the whole log,
 * while durations and line counts are drawn again as pieces pass through apply. Since opened_ and
 * the advancing seed_ carry over between calls, a log needs one object of its own, fed its pieces
 * in order.
 */
#include "run_noise.h"

#include "service_build.h"

#include <array>
#include <random>

namespace {

std::string randomText(std::mt19937& random, std::string_view alphabet, int length)
{
    // Both bounds are inclusive, hence the minus one; the alphabet must not be empty, or the bound
    // would wrap around.
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text;
    for (int i = 0; i < length; ++i)
        text += alphabet[pick(random)];
    return text;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // Resumes behind the inserted text, so a replacement that contains the searched text cannot
    // loop forever.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

constexpr std::string_view kLower = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kHex = "0123456789abcdef";
constexpr std::string_view kTemporary = "abcdefghijklmnopqrstuvwxyz0123456789_";

// The fixed values of the simulated logs that a real run prints differently.
constexpr std::array<const char*, 2> kDerivedData = {
    "DerivedData/Runner-cfzqbxhwkqdrtgfdbyuoiewzaxfa/", "DerivedData/Runner/"};
constexpr std::array<const char*, 2> kDurations = {"48.2s", "12.9s"};
constexpr const char* kXcodeBuild = "Running Xcode build...\n";

} // namespace

RunNoise::RunNoise(const std::string& key)
    : key_(key)
    , seed_(std::random_device{}())
{
    std::mt19937 random(seed_);
    workspace_ = "/private/var/folders/" + randomText(random, kTemporary, 2) + "/" +
                 randomText(random, kTemporary, 28) + "/T/quorix-" + randomText(random, kHex, 8);
    derivedData_ = "DerivedData/Runner-" + randomText(random, kLower, 28) + "/";
}

std::string RunNoise::duration()
{
    // The seed moves on with each call; with the same seed the same duration would come out again.
    std::mt19937 random(seed_++);
    // Tenths of a second, from 1.0s to 199.9s: 482 becomes "48.2s".
    std::uniform_int_distribution<int> tenths(10, 1999);
    const int value = tenths(random);
    return std::to_string(value / 10) + "." + std::to_string(value % 10) + "s";
}

std::string RunNoise::apply(std::string piece)
{
    for (const char* fixed : kDerivedData)
        replaceAll(piece, fixed, derivedData_);
    // Copies of one fixed duration within a piece all get the same new value.
    for (const char* fixed : kDurations)
        replaceAll(piece, fixed, duration());
    if (const std::size_t at = piece.find(kXcodeBuild); at != std::string::npos) {
        std::mt19937 random(seed_++);
        std::uniform_int_distribution<int> lines(900, 1500);
        piece.insert(at + std::string_view(kXcodeBuild).size(),
                     "Compiling lib/main.dart: " + std::to_string(lines(random)) +
                         " lines compiled in " + duration() + "\n");
    }
    if (!opened_) {
        opened_ = true;
        // The opening line goes below the first line of the piece, or at its end when it has no
        // line break.
        const std::size_t end = piece.find('\n');
        const std::string opening =
            "Build " + key_ + " started at " + utcNow() + " in " + workspace_ + "\n";
        piece.insert(end == std::string::npos ? piece.size() : end + 1, opening);
    }
    return piece;
}
