#pragma once

// The route table and navigation: routes, their argument records, the router.
#include "router/app_router.h"
#include "router/route_args.h"
#include "router/routes.h"
#include "router/stack_router.h"
