/*
 * Sorts a flattened error map into the members that the create and import forms share, none where
 * a key is absent.
 */
#include "apple_development/models/application_create_import_errors.h"

#include "apple_development/models/field_error.h"

ApplicationCreateImportErrors
ApplicationCreateImportErrors::fromErrors(const QMap<QString, QString>& errors)
{
    // Positional, so the order must stay that of the struct's members.
    return {fieldError(errors, "name"), fieldError(errors, "bundle_id"),
            fieldError(errors, "account"), fieldError(errors, "detail"),
            fieldError(errors, "non_field_errors")};
}
