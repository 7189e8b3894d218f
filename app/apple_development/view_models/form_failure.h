#pragma once

#include "commons/http/api_response.h"

#include <QString>
#include <optional>

// The text a form shows on its detail line for a refused submit that names no
// field: the service's detail, else why the service gave no answer. None when
// the refusal carries field errors, which the form shows itself.
std::optional<QString> unexplainedFailure(const APIResponse<bool>& response);
