/*
 * Sorts the field errors of a refused start into the parts of the form, one fieldError lookup per
 * part, and leaves the tunnel's messages unset.
 */
#include "builds/models/build_errors.h"

#include "apple_development/models/field_error.h"

BuildErrors BuildErrors::fromErrors(const QMap<QString, QString>& errors)
{
    BuildErrors read;
    read.folder = fieldError(errors, "folder");
    read.application = fieldError(errors, "application");
    // This key has a capital and a space, unlike its neighbours; it is the text looked up, not a
    // label to tidy.
    read.provisioningProfile = fieldError(errors, "Provisioning profile");
    read.buildType = fieldError(errors, "build_type");
    read.flutterVersion = fieldError(errors, "flutter_version");
    read.minSdk = fieldError(errors, "min_sdk");
    read.appVersion = fieldError(errors, "app_version");
    read.buildNumber = fieldError(errors, "build_number");
    read.mode = fieldError(errors, "mode");
    read.target = fieldError(errors, "target");
    read.flavor = fieldError(errors, "flavor");
    read.nonFieldErrors = fieldError(errors, "non_field_errors");
    read.detail = fieldError(errors, "detail");
    return read;
}
