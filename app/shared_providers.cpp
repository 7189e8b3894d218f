/*
 * Creates the session object up front, as a child that Qt deletes.
 */
#include "shared_providers.h"

SharedProviders::SharedProviders(std::function<void()> showSplash, QObject* parent)
    : QObject(parent)
    , userProvider_(new UserProvider(std::move(showSplash), this))
{
}
