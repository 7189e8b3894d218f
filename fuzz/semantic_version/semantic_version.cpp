// Version texts as the update check compares them, one per line (up to three).
// The comparison must be an order: reflexive, antisymmetric and transitive, and
// a version read from its own text equals itself.

#include "main/update/semantic_version.h"
#include "fuzz_check.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<SemanticVersion> versions;
    for (const QByteArray& line : fuzzInput(data, size).split('\n').mid(0, 3)) {
        if (const auto version = SemanticVersion::parse(QString::fromUtf8(line))) {
            fuzzCheck(*version == *version, "a version equals itself");
            fuzzCheck(SemanticVersion::parse(version->text()) == version,
                      "a version reads back as itself");
            versions.push_back(*version);
        }
    }
    for (const SemanticVersion& a : versions) {
        for (const SemanticVersion& b : versions) {
            fuzzCheck((a <=> b) == (0 <=> (b <=> a)), "the order is antisymmetric");
            for (const SemanticVersion& c : versions) {
                if (a <= b && b <= c)
                    fuzzCheck(a <= c, "the order is transitive");
            }
        }
    }
    return 0;
}
