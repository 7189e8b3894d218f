#pragma once

// Where the patch of a stopped configuration build stands. `applied`,
// `errorDownload` and `errorApply` are final: both patch buttons stay disabled.
enum class PatchStatus {
    nothing,
    downloading,
    downloaded,
    applying,
    applied,
    errorDownload,
    errorApply
};
