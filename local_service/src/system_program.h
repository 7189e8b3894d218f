#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// Programs of the system, run by absolute path without a shell and with no
// signal blocked (the service's own threads block some). The environment is
// passed on.
namespace SystemProgram {

// Starts the program with `arguments` (its name excluded); its standard input
// is /dev/null, its standard output and error go to `outputFd` (or /dev/null
// when -1). The process id, or -1 when it could not be started.
pid_t start(const std::string& path, const std::vector<std::string>& arguments, int outputFd = -1);

// Runs the program, writes `input` to its standard input and waits for it.
// Its exit status, or -1 when it could not be run or was killed.
int run(const std::string& path, const std::vector<std::string>& arguments,
        const std::string& input = {});

} // namespace SystemProgram
