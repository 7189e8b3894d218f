#pragma once

#include "user/models/token_model.h"
#include "user/provider/user_provider.h"

#include <QCoroTask>

// After a successful sign-in or sign-up: stores and registers the token, then
// fetches the user. True when the session has a user afterwards.
QCoro::Task<bool> startSession(UserProvider* session, TokenModel token);
