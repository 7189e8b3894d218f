/*
 * Sleeps on the calling thread for prepared downloads, then fills the response directly or
 * redirects to a published copy of the callback.
 */
#include "download_delivery.h"

#include <thread>

void DownloadDelivery::deliver(httplib::Response& response, Preparation preparation,
                               const std::string& fileName, Answer answer) const
{
    if (preparation == Preparation::prepared && behaviour_.prepareMilliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(behaviour_.prepareMilliseconds));
    if (!behaviour_.redirectDownloads) {
        answer(response, true);
        return;
    }
    // Captured by value, because the parameter is gone once deliver() returns.
    response.set_redirect(
        storage_.publish(fileName, [answer](httplib::Response& stored) { answer(stored, false); }));
}
