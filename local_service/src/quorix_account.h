#pragma once

#include <string>

// The system account "quorix" that logs in to an OpenSSH build machine: a
// system account without home or shell, made the first time it is needed.
// Changing it takes root.
namespace QuorixAccount {

// Makes the account if it is missing and gives it `password`. Throws
// std::runtime_error saying what failed.
void preparePassword(const std::string& password);

} // namespace QuorixAccount
