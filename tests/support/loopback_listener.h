#pragma once

// A listening TCP socket on 127.0.0.1 at a free port: returns its descriptor
// and sets `port`.
int listenOnLoopback(int backlog, int& port);
