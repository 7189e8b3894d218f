#pragma once

#include <httplib.h>

// Compresses answers as a production front end does, for a client that
// accepts it: brotli at quality 5 when it accepts brotli, else gzip at level
// 6, for JSON, text and XML bodies (never an event stream), whole and streamed
// bodies alike (a streamed one goes out chunked). The server library would
// compress them itself, with brotli at its highest quality, which takes
// seconds for a long list; so the service takes the request's Accept-Encoding
// away from the library before routing, and compresses after it.
namespace AnswerCompression {

// From the pre-routing handler.
void takeAcceptEncoding(const httplib::Request& request);
// From the post-routing handler, before the answer is paced.
void compress(const httplib::Request& request, httplib::Response& response);

} // namespace AnswerCompression
