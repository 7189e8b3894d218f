/*
 * Takes in a new build: reads the multipart form as a stream, checks it, stores the build with its
 * archive and starts the simulator. Form errors end the request before the values are judged;
 * after that, the errors in the values and the archive are gathered and answered together. The
 * archive lies under a temporary name until the build has a key, and is deleted on the way out
 * unless it was kept. The upload directory lives as long as the BuildStart object.
 */
#include "build_start.h"

#include "field_errors.h"
#include "request_log.h"
#include "transfer_pace.h"
#include "zip_check.h"

#include <atomic>
#include <fstream>
#include <map>
#include <thread>

namespace {

// Applies to one field name: parts that repeat a name add to the same value.
constexpr std::size_t kMaximumFieldBytes = 64 * 1024;

// The text form in which a value of "fields" arrives as a plain field.
std::string plainForm(const Json& value)
{
    // A string loses its quotes; other values keep their JSON form, so 42 gives "42" and true
    // gives "true".
    if (value.is_string())
        return value.get<std::string>();
    return value.dump();
}

// An empty field counts as one that was not sent.
std::optional<std::string> textField(const std::map<std::string, std::string>& fields,
                                     const std::string& name)
{
    const auto found = fields.find(name);
    if (found == fields.end() || found->second.empty())
        return std::nullopt;
    return found->second;
}

bool isMode(const std::string& mode)
{
    return mode == "debug" || mode == "profile" || mode == "release";
}

// An upload file that is deleted unless it is kept.
class UploadFile {
public:
    explicit UploadFile(std::filesystem::path path)
        : path_(std::move(path))
    {
    }
    ~UploadFile()
    {
        if (!kept_) {
            // The error_code form does not throw, which a destructor must not do.
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
    }
    const std::filesystem::path& path() const { return path_; }
    void keep() { kept_ = true; }

private:
    std::filesystem::path path_;
    bool kept_ = false;
};

// The atomic counter gives requests on different threads different names, such as "upload-0.zip".
// They are unique only within this process.
std::string uniqueName()
{
    static std::atomic<unsigned long long> counter = 0;
    return "upload-" + std::to_string(counter++) + ".zip";
}

} // namespace

BuildStart::BuildStart(BuildStore& store, BuildSimulator& simulator, AppleState& apple,
                       const RequestAuthenticator& authenticator, std::filesystem::path uploads,
                       const ProductionBehaviour& behaviour)
    : store_(store)
    , simulator_(simulator)
    , apple_(apple)
    , authenticator_(authenticator)
    , uploads_(std::move(uploads))
    , behaviour_(behaviour)
{
    std::filesystem::create_directories(uploads_);
}

// Removes the kept archives too, so the archivePath of a stored build is of no use after this.
BuildStart::~BuildStart()
{
    std::error_code ignored;
    std::filesystem::remove_all(uploads_, ignored);
}

void BuildStart::install(httplib::Server& server)
{
    server.Post(
        "/api/v1/builds/",
        [this](const httplib::Request& request, httplib::Response& response,
               const httplib::ContentReader& content) { start(request, response, content); });
}

void BuildStart::start(const httplib::Request& request, httplib::Response& response,
                       const httplib::ContentReader& content)
{
    const auto caller = authenticator_.authenticate(request, response);
    if (!caller)
        return;
    if (!request.is_multipart_form_data()) {
        FieldErrors errors;
        errors.add("non_field_errors", "A multipart form is expected.");
        errors.reply(response);
        return;
    }

    // Streams the parts: the archive to disk, the fields into memory.
    UploadFile upload(uploads_ / uniqueName());
    std::ofstream archive;
    std::map<std::string, std::string> fields;
    std::string part;
    bool isFile = false;
    bool sourceSeen = false;
    bool tooLarge = false;
    std::uint64_t archiveBytes = 0;
    TransferPace pace(behaviour_.uploadBytesPerSecond);
    content(
        [&](const httplib::MultipartFormData& header) {
            // Remembered for the data blocks that follow, which arrive without their header.
            part = header.name;
            isFile = !header.filename.empty();
            if (isFile && part == "source" && !sourceSeen) {
                sourceSeen = true;
                archive.open(upload.path(), std::ios::binary | std::ios::trunc);
            }
            return true;
        },
        [&](const char* data, std::size_t length) {
            // Counted before the block is looked at, so ignored files are paced as well.
            pace.account(length);
            if (isFile) {
                // Other files are read and dropped; returning true lets the reader go on to the
                // next part.
                if (part != "source")
                    return true;
                // Counted before writing, so the file on disk does not pass the limit. Returning
                // false ends the reading.
                archiveBytes += length;
                if (archiveBytes > maximumUploadBytes) {
                    tooLarge = true;
                    return false;
                }
                archive.write(data, static_cast<std::streamsize>(length));
                // A failed write, as on a full disk, also ends the reading.
                return static_cast<bool>(archive);
            }
            std::string& value = fields[part];
            if (value.size() + length > kMaximumFieldBytes)
                return false;
            value.append(data, length);
            return true;
        });
    // Flushes what is still buffered, so that ZipCheck reads the complete file.
    archive.close();
    // A production service stores the archive before it answers.
    if (behaviour_.storeMilliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(behaviour_.storeMilliseconds));
    if (tooLarge) {
        replyDetail(response, 413, "The archive is larger than 550 MB.");
        return;
    }

    FieldErrors errors;
    Json all;
    try {
        // A missing part is an empty string here, which does not parse. On an exception `all`
        // stays null, so the test below covers missing, malformed and non-object input alike.
        all = Json::parse(fields["fields"]);
    } catch (const Json::exception&) {
    }
    if (!all.is_object()) {
        errors.add("non_field_errors", "The \"fields\" part must be a JSON object.");
        errors.reply(response);
        return;
    }
    // The values arrive twice, and the two forms must agree: {"build_number": 42} needs a part
    // "build_number" with the text 42, and {"mode": "release"} a part "mode" with release,
    // unquoted. The code below reads the plain parts.
    for (const auto& [name, value] : all.items()) {
        const auto plain = fields.find(name);
        if (plain == fields.end() || plain->second != plainForm(value))
            errors.add("non_field_errors",
                       "The field \"" + name + "\" differs from its value in \"fields\".");
    }
    if (!errors.empty()) {
        errors.reply(response);
        return;
    }

    // A missing type becomes an empty string, which is reported like any other invalid choice.
    const std::string buildType = textField(fields, "build_type").value_or("");
    const std::optional<std::string> typeLabel = buildTypeLabel(buildType);
    if (!typeLabel)
        errors.add("build_type", "\"" + buildType + "\" is not a valid choice.");
    const std::string mode = textField(fields, "mode").value_or("");
    if (!isMode(mode))
        errors.add("mode", "\"" + mode + "\" is not a valid choice.");
    const std::optional<std::string> appKey = textField(fields, "application");
    std::optional<ApplicationRecord> application;
    // The search is limited to the caller's account. Without a key, only "configuration" passes;
    // an invalid type gets its own error and not this one as well.
    if (appKey) {
        application = apple_.findApplication(caller->account.id, *appKey);
        if (!application)
            errors.add("application", "Application not found.");
    } else if (typeLabel && buildType != "configuration") {
        errors.add("application", "This build type requires an application.");
    }
    std::optional<long long> buildNumber;
    if (const auto text = textField(fields, "build_number")) {
        try {
            std::size_t used = 0;
            buildNumber = std::stoll(*text, &used);
            // stoll() stops at the first character that is no digit: "12abc" gives 12 with used at
            // 2 of 5, and is refused. Text without a number or out of range throws and ends in the
            // same error.
            if (used != text->size())
                buildNumber.reset();
        } catch (const std::exception&) {
        }
        if (!buildNumber)
            errors.add("build_number", "A valid integer is required.");
    }

    const ZipCheck check = sourceSeen ? ZipCheck::of(upload.path().string()) : ZipCheck{};
    // Noted before the errors are answered, so a refused upload is described as well.
    annotateRequest(Json{{"upload",
                          {{"bytes", archiveBytes},
                           {"entries", check.entryCount},
                           {"crc_ok", check.readable && check.crcsMatch}}}});
    // Reports only the first archive problem, as the later checks mean nothing without a readable
    // file.
    if (!sourceSeen)
        errors.add("source", "No file was submitted.");
    else if (!check.readable || !check.crcsMatch)
        errors.add("source", "The archive is damaged.");
    else if (!check.hasTopLevelFile("pubspec.yaml"))
        errors.add("folder",
                   "The selected folder is not a Flutter project: pubspec.yaml is missing.");
    if (!errors.empty()) {
        errors.reply(response);
        return;
    }

    ServiceBuild build;
    build.application = application ? application->name : "";
    build.appKey = application ? application->key : "";
    // Has a value here: an unknown type added an error and returned above.
    build.buildType = *typeLabel;
    build.creator = caller->account.username;
    build.flutterVersion = textField(fields, "flutter_version");
    build.minSdk = textField(fields, "min_sdk");
    build.appVersion = textField(fields, "app_version");
    build.buildNumber = buildNumber;
    build.mode = mode;
    build.target = textField(fields, "target");
    build.flavor = textField(fields, "flavor");
    build.source = "source.zip";
    // For example "Quorix Demo 1.4.0+7"; a missing version or number is left out along with its
    // separator.
    build.name = (application ? application->name : *typeLabel) +
                 (build.appVersion ? " " + *build.appVersion : std::string()) +
                 (buildNumber ? "+" + std::to_string(*buildNumber) : std::string());
    // Added before the file is moved, because the file is named after the key the store gives.
    ServiceBuild added = store_.add(std::move(build));
    const std::filesystem::path kept = uploads_ / (added.key + ".zip");
    // Both names lie in the same directory, so this is a move without copying. If it throws,
    // `upload` still deletes the temporary file.
    std::filesystem::rename(upload.path(), kept);
    upload.keep();
    added = *store_.update(added.key,
                           [&](ServiceBuild& stored) { stored.archivePath = kept.string(); });
    if (buildType == "publication" && application && buildNumber)
        apple_.recordPublicationBuild(application->key, static_cast<int>(*buildNumber));
    // Started only when the record has its archive path. The answer shows the build as it was
    // before the start.
    simulator_.start(added.key);
    replyJson(response, 201, added.toJson());
}
