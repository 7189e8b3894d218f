#pragma once

// Where the code download of a stopped configuration build stands; `downloaded`
// is final.
enum class CodeDownloadStatus { nothing, downloading, downloaded };
