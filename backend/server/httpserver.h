#pragma once

#include <httplib.h>

// cpp-httplib's server with its own connection loop. The REST interface uses the "Range" header
// for row paging ("Range: 0-24" with "Range-Unit: items"), which the library would take as a
// byte range and refuse with 416 before any handler runs. Each request head is therefore read
// here first and that header is handed on under the name kRowRangeHeader.
class HttpServer : public httplib::Server {
public:
    static constexpr const char* kRowRangeHeader = "X-Row-Range";

private:
    bool process_and_close_socket(socket_t sock) override;
};
