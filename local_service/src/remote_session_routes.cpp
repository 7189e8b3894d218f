/*
 * Answers HTTP requests about the remote session of a build: connection details, the patch, the
 * zipped project and the test settings. The three GET handlers share a path: find the build
 * visible to the caller, obtain its session, which may open it, then answer. Patch and zip are
 * first written to a scratch file and handed to the delivery object with a callback that streams
 * them.
 */
#include "remote_session_routes.h"

#include "field_errors.h"
#include "json_body.h"
#include "json_reply.h"
#include "visible_build.h"

#include <fstream>
#include <sstream>

namespace {

constexpr std::size_t kFileChunkBytes = 64 * 1024;

bool isConfiguration(const ServiceBuild& build)
{
    return build.buildType == "Configuration";
}

// Puts a message that belongs to no single field into the same reply form as field errors.
void refuse(httplib::Response& response, const std::string& message)
{
    FieldErrors errors;
    errors.add("non_field_errors", message);
    errors.reply(response);
}

// Streams the file as the answer, and deletes it afterwards when it is served
// once; with `cut`, the connection drops after half of it.
void replyFile(httplib::Response& response, const std::filesystem::path& file,
               const std::string& contentType, const std::string& name, bool cut, bool servedOnce)
{
    const std::uint64_t size = std::filesystem::file_size(file);
    // The response still announces the full size, so a client can tell that a cut download is
    // incomplete: of 1001 bytes, 500 are sent.
    const std::uint64_t sent = cut ? size / 2 : size;
    // The provider runs after this function has returned and must be copyable, which a stream is
    // not; the shared pointer keeps the file open until the last copy goes.
    auto in = std::make_shared<std::ifstream>(file, std::ios::binary);
    response.set_header("Content-Disposition", "attachment; filename=\"" + name + "\"");
    response.set_content_provider(
        size, contentType,
        [in, sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            // Returning false makes the server drop the connection. With a cut download this
            // happens once half is sent.
            if (offset >= sent)
                return false;
            char buffer[kFileChunkBytes];
            // The last piece is shorter: 100000 bytes go out as 65536 and then 34464.
            const std::size_t wanted =
                static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, sent - offset));
            // The position is set from the offset at each call, so the stream's own position does
            // not matter.
            in->seekg(static_cast<std::streamoff>(offset));
            in->read(buffer, static_cast<std::streamsize>(wanted));
            return in->gcount() > 0 && sink.write(buffer, static_cast<std::size_t>(in->gcount()));
        },
        [file, servedOnce](bool) {
            // Runs when the response is finished, whether or not it succeeded, so a file served
            // once is deleted after a broken download too.
            std::error_code ignored;
            if (servedOnce)
                std::filesystem::remove(file, ignored);
        });
}

} // namespace

void RemoteSessionRoutes::install(httplib::Server& server)
{
    // The captured group is the build's key and cannot contain a slash; knobs reads it as
    // matches[1].
    server.Get(R"(/api/v1/builds/([^/]+)/connect)",
               [this](const auto& request, auto& response) { connect(request, response); });
    server.Get(R"(/api/v1/builds/([^/]+)/patch/)",
               [this](const auto& request, auto& response) { patch(request, response); });
    server.Get(R"(/api/v1/builds/([^/]+)/result/)",
               [this](const auto& request, auto& response) { result(request, response); });
    server.Post(R"(/local-service/builds/([^/]+)/remote/)",
                [this](const auto& request, auto& response) { knobs(request, response); });
}

void RemoteSessionRoutes::connect(const httplib::Request& request, httplib::Response& response)
{
    const auto build = visibleBuild(store_, authenticator_, request, response);
    if (!build)
        return;
    // Other build types never reach sessionOf. For a build in "config" without a session this call
    // unpacks the project and starts the machine, so the first request can take much longer than
    // later ones.
    const auto session = isConfiguration(*build) ? sessions_.sessionOf(*build) : nullptr;
    // The machine is asked for separately because a status change can take it out of the session
    // at any time. The shared pointer obtained here keeps the object alive while the reply is
    // built.
    const auto machine = session ? sessions_.runningMachine(build->key) : nullptr;
    if (!machine) {
        replyDetail(response, 400, "The build machine of this build is not running.");
        return;
    }
    // The password given out is answeredPassword, which differs from the one the machine accepts
    // when the build was opened with wrongPassword set.
    replyJson(response, 200,
              Json{{"key", build->key},
                   {"name", build->name},
                   {"host_ip", machine->address()},
                   {"remote_desktop_status", build->remoteDesktopStatus.value_or("running")},
                   {"rustdesk_id", session->rustdeskId},
                   {"rustdesk_password", session->rustdeskPassword},
                   {"remote_desktop_port", session->vncPort},
                   {"ssh_port", machine->port()},
                   {"password", session->answeredPassword},
                   {"stop_time", session->stopTime}});
}

void RemoteSessionRoutes::patch(const httplib::Request& request, httplib::Response& response)
{
    const auto build = visibleBuild(store_, authenticator_, request, response);
    if (!build)
        return;
    const auto session = isConfiguration(*build) ? sessions_.sessionOf(*build) : nullptr;
    // Only a missing session is refused: the copy of the project outlasts the machine, so a patch
    // can still be made after the build has left "config".
    if (!session) {
        refuse(response, "This build has no remote session.");
        return;
    }
    // Each request writes to a name of its own, so parallel downloads cannot overwrite each other.
    const std::filesystem::path file = sessions_.scratchFile(".patch");
    if (!session->copy->writePatch(file)) {
        // Removes whatever a failed attempt left behind; it is no error if there is no file.
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        refuse(response,
               "There is no patch for this build: nothing was changed on the build machine.");
        return;
    }
    // The callback holds its own copy of the path, and servedOnce tells it whether the file goes
    // after this answer.
    delivery_.deliver(response, DownloadDelivery::Preparation::prepared, "quorix.patch",
                      [file](httplib::Response& answer, bool servedOnce) {
                          replyFile(answer, file, "text/x-diff", "quorix.patch", false, servedOnce);
                      });
}

void RemoteSessionRoutes::result(const httplib::Request& request, httplib::Response& response)
{
    const auto build = visibleBuild(store_, authenticator_, request, response);
    if (!build)
        return;
    const auto session = isConfiguration(*build) ? sessions_.sessionOf(*build) : nullptr;
    if (!session) {
        refuse(response, "This build has no remote session.");
        return;
    }
    const std::filesystem::path file = sessions_.scratchFile(".zip");
    // Unlike a missing patch, which is an ordinary outcome, a failure to pack the project is
    // answered as a server error.
    if (!session->copy->writeZip(file)) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        replyDetail(response, 500, "The code of this build could not be packed.");
        return;
    }
    // Read while the answer is prepared, so a later change of the setting does not affect this
    // download.
    const bool cut = sessions_.knobs(build->key).cutDownloads;
    delivery_.deliver(response, DownloadDelivery::Preparation::prepared, "source.zip",
                      [file, cut](httplib::Response& answer, bool servedOnce) {
                          replyFile(answer, file, "application/zip", "source.zip", cut, servedOnce);
                      });
}

// {"mac_change": "edit"|"none"|"conflict", "wrong_password", "changing_host_key", "cut_downloads"};
// keys left out keep their value. All but "cut_downloads" only count before the build reaches
// "config".
void RemoteSessionRoutes::knobs(const httplib::Request& request, httplib::Response& response)
{
    const auto body = readJsonObject(request, response);
    if (!body)
        return;
    const std::string key = request.matches[1];
    // Starts from the stored settings or the defaults. The key is not looked up in the build
    // store, so settings can be made before the build exists.
    RemoteKnobs knobs = sessions_.knobs(key);
    if (body->contains("mac_change")) {
        const auto change = macChangeNamed(body->value("mac_change", ""));
        if (!change) {
            // Returns before setKnobs, so a request with a bad "mac_change" changes nothing at
            // all.
            replyDetail(response, 400, "\"mac_change\" is \"edit\", \"none\" or \"conflict\".");
            return;
        }
        knobs.change = *change;
    }
    // The present value is the fallback for each key: {"cut_downloads": true} leaves the other
    // settings as they were.
    knobs.wrongPassword = body->value("wrong_password", knobs.wrongPassword);
    knobs.changingHostKey = body->value("changing_host_key", knobs.changingHostKey);
    knobs.cutDownloads = body->value("cut_downloads", knobs.cutDownloads);
    sessions_.setKnobs(key, knobs);
    replyJson(response, 200, Json{{"session_open", sessions_.isOpen(key)}});
}
