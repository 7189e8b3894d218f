#pragma once

#include "apple_state.h"
#include "json_reply.h"

// The answers' forms of developer accounts and applications.
Json accountJson(const DeveloperAccountRecord& account);
Json applicationJson(const ApplicationRecord& application);
Json applicationWithAccountJson(const ApplicationRecord& application,
                                const DeveloperAccountRecord& account);
