// The streamed uploader's reply: the head up to its blank line, then the chunked body up to its
// last chunk, handed to the uploader as its socket hands them over.
#include <cstdint>
#include <memory>
#include <string>

#include "fnd/dispatch.h"
#include "fnd/object.h"
#include "net/stream_socket.h"
#include "service/voice/HttpStreamUploader.h"

using namespace zorvan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto queue = fnd::dispatch::serial("fuzz-socket");
    std::string reply(reinterpret_cast<const char*>(data), size);
    // The socket reads to these delimiters: the head's blank line, then the last chunk.
    std::size_t headEnd = reply.find("\r\n\r\n");
    if (headEnd == std::string::npos) return 0;
    std::string head = reply.substr(0, headEnd + 4);
    std::string rest = reply.substr(headEnd + 4);
    std::size_t bodyEnd = rest.find("\r\n0\r\n\r\n");

    auto uploader = HttpStreamUploader::create("http://127.0.0.1:9/upload");
    auto socket = net::StreamSocket::create(std::weak_ptr<net::StreamSocketDelegate>(), queue);
    uploader->socketDidRead(*socket, head, 0);
    if (bodyEnd != std::string::npos)
        uploader->socketDidRead(*socket, rest.substr(0, bodyEnd + 7), 1);
    uploader->failed();
    socket->disconnect();
    return 0;
}
