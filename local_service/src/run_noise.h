#pragma once

#include <string>

// What makes the log of one run of a build differ from another run of the
// same build on a real build machine: the build's key and the time it ran,
// its temporary workspace, Xcode's derived data folder, the durations the
// tools print and how many lines were compiled. Drawn once per build, then
// written into every piece of its log.
class RunNoise {
public:
    explicit RunNoise(const std::string& key);

    // The piece with this run's values in place of the fixed ones; the first
    // piece of a log also gets the line that opens a run.
    std::string apply(std::string piece);

private:
    std::string key_;
    std::string workspace_;
    std::string derivedData_;
    unsigned seed_;
    bool opened_ = false;

    std::string duration();
};
