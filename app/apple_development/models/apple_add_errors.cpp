/*
 * Sorts a flattened error map into the members the add-account form shows; a key the map lacks
 * leaves its member none.
 */
#include "apple_development/models/apple_add_errors.h"

#include "apple_development/models/field_error.h"

AppleAddErrors AppleAddErrors::fromErrors(const QMap<QString, QString>& errors)
{
    // The values are matched to members by position. All share one type, so a changed order here
    // or in the struct would still compile and put messages under the wrong input.
    return {fieldError(errors, "name"),
            fieldError(errors, "apple_id"),
            fieldError(errors, "api_key_id"),
            fieldError(errors, "api_issuer_id"),
            fieldError(errors, "api_private_key"),
            fieldError(errors, "detail"),
            fieldError(errors, "non_field_errors")};
}
