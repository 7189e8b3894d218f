#pragma once

#include <QByteArray>
#include <QString>

// Writes `content` to `path`, making the folders on the way; a file that cannot
// be written fails the running test.
void writeTestFile(const QString& path, const QByteArray& content);

// Root reads a file whatever its permission bits. While one of these lives, a
// process running as root acts as the unprivileged user "nobody" for file
// access, so a file without read permission cannot be read. Whatever the test
// reads or writes meanwhile must be open to others. No effect for other users.
class UnprivilegedFileAccess {
public:
    UnprivilegedFileAccess();
    ~UnprivilegedFileAccess();
    UnprivilegedFileAccess(const UnprivilegedFileAccess&) = delete;
    UnprivilegedFileAccess& operator=(const UnprivilegedFileAccess&) = delete;

private:
    bool switched_ = false;
};

// Opens a folder (and the folders above it up to the temporary folder) to
// every user, for use with UnprivilegedFileAccess.
void openToEveryone(const QString& folder);
