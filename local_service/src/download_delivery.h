#pragma once

#include "service_options.h"
#include "storage_origin.h"

#include <functional>
#include <httplib.h>
#include <string>

// How the service hands out a download (result/, patch/, the full log, the
// IPA): after the time it takes to prepare it, either as the answer itself or,
// as a production service does, as a 302 to a storage origin that serves it.
class DownloadDelivery {
public:
    // Fills the answer with the download; `servedOnce` when it will not be
    // asked for again (a direct answer), so that its file can go afterwards.
    using Answer = std::function<void(httplib::Response& response, bool servedOnce)>;
    enum class Preparation { none, prepared };

    DownloadDelivery(const ProductionBehaviour& behaviour, StorageOrigin& storage)
        : behaviour_(behaviour)
        , storage_(storage)
    {
    }

    void deliver(httplib::Response& response, Preparation preparation, const std::string& fileName,
                 Answer answer) const;

private:
    const ProductionBehaviour& behaviour_;
    StorageOrigin& storage_;
};
