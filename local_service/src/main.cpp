/*
 * Turns the command line into a running service and reports the outcome as an exit code: 2 when
 * the arguments or the privileges do not fit, 1 when starting or serving fails, 0 otherwise. The
 * port is bound before it is announced, and serving then blocks until a shutdown signal stops it.
 */
#include "local_service.h"
#include "service_options.h"
#include "shutdown_signals.h"

#include <csignal>
#include <exception>
#include <iostream>
#include <unistd.h>

int main(int argc, char* argv[])
{
    const ParsedCommandLine commandLine =
        parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (commandLine.helpRequested) {
        std::cout << usageText();
        return 0;
    }
    if (!commandLine.options) {
        std::cerr << "quorix_local_service: " << commandLine.error << " (see --help)\n";
        return 2;
    }
    const ServiceOptions& options = *commandLine.options;
    if (options.sshMachine == "openssh" && ::geteuid() != 0) {
        std::cerr << "quorix_local_service: --ssh-machine openssh needs root: it makes the system "
                     "account quorix "
                     "and sets its password for every build\n";
        return 2;
    }

    // Writing to a connection the client has closed would otherwise end the whole process; now
    // only that write fails.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        LocalService service(options);
        // Declared after the service so that it is gone before the service is.
        ShutdownSignals signals;
        const int port = service.bindLoopback(options.port);
        if (port < 0) {
            std::cerr << "quorix_local_service: cannot listen on 127.0.0.1:" << options.port
                      << "\n";
            return 1;
        }
        // Prints the port really bound, which matters when 0 was asked for. The flush lets a
        // reader on a pipe see it before run() blocks.
        std::cout << "listening on http://127.0.0.1:" << port << std::endl;
        signals.onShutdown([&service] { service.stop(); });
        return service.run() ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "quorix_local_service: " << error.what() << "\n";
        return 1;
    }
}
