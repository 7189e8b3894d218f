#pragma once

#include "build_store.h"
#include "mac_developer.h"
#include "ssh_machines.h"
#include "working_copy.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// How the remote session of one build behaves, for tests.
struct RemoteKnobs {
    MacChange change = MacChange::edit;
    bool wrongPassword = false;   // "connect" answers a password the machine refuses
    bool changingHostKey = false; // the machine shows a new host key at every connection
    bool cutDownloads = false;    // "result/" stops after half of the zip file
};

// The remote session of a configuration build: its build machine (an SSH
// server with a password of its own), the RustDesk and VNC credentials, the
// time the machine will be stopped, and the machine's copy of the project.
struct RemoteSession {
    std::string password;         // the one the machine accepts
    std::string answeredPassword; // the one "connect" answers
    std::string rustdeskId;
    std::string rustdeskPassword;
    int vncPort = 5900;
    std::string stopTime;
    std::shared_ptr<SshMachine> machine; // none once the build left "config"
    std::unique_ptr<WorkingCopy> copy;
};

// The remote sessions of every configuration build. A session opens when its
// build reaches "config" (a seeded build opens it at the first request) and
// its machine stops when the build leaves "config"; the copy of the project
// stays for the patch and the code.
class RemoteSessions {
public:
    RemoteSessions(BuildStore& store, SshMachines& machines, std::filesystem::path root,
                   MacChange defaultChange);
    // Deletes the copies of the projects.
    ~RemoteSessions();
    RemoteSessions(const RemoteSessions&) = delete;
    RemoteSessions& operator=(const RemoteSessions&) = delete;

    RemoteKnobs knobs(const std::string& key) const;
    void setKnobs(const std::string& key, const RemoteKnobs& knobs);
    bool isOpen(const std::string& key) const;

    // Unpacks the project, lets the developer work and starts the machine;
    // false when the project could not be prepared.
    bool open(const ServiceBuild& build);
    // The build's session, opened now for a build in "config" that has none.
    std::shared_ptr<RemoteSession> sessionOf(const ServiceBuild& build);

    // The build's machine while the build is in "config".
    std::shared_ptr<SshMachine> runningMachine(const std::string& key) const;

    // A new file name under the service's folder, for an answer being prepared.
    std::filesystem::path scratchFile(const std::string& extension);

private:
    void onChange(const ServiceBuild& build);

    SshMachines& machines_;
    const std::filesystem::path root_;
    const MacChange defaultChange_;
    mutable std::mutex mutex_;
    std::mutex openMutex_;
    std::map<std::string, RemoteKnobs> knobs_;
    std::map<std::string, std::shared_ptr<RemoteSession>> sessions_;
    std::uint64_t scratchCount_ = 0;
};
