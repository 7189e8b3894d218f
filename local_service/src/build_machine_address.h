#pragma once

#include <string>

// The address the simulated build machines listen on: 127.0.0.2 when the system
// routes it (Linux answers on the whole 127.0.0.0/8 range), else 127.0.0.1.
// Keeping the "remote" side off 127.0.0.1 stops it from colliding with a port
// that the user's side holds.
const std::string& buildMachineAddress();
