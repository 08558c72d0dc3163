#pragma once

#include <functional>
#include <memory>
#include <string>
#include <system_error>

namespace fnd::dispatch {
class Queue;
}

namespace net {

class StreamSocket;

// What a stream socket reports. Each call runs on the socket's delegate queue, one at a time.
class StreamSocketDelegate {
  public:
    virtual ~StreamSocketDelegate() = default;
    virtual void socketDidConnect(StreamSocket& /*socket*/, const std::string& /*host*/,
                                  int /*port*/) {}
    // The bytes read, the delimiter included.
    virtual void socketDidRead(StreamSocket& /*socket*/, const std::string& /*data*/,
                               long /*tag*/) {}
    // Reported once: the connection failed, was lost or closed by the peer (error text), or was
    // closed here (empty error).
    virtual void socketDidDisconnect(StreamSocket& /*socket*/, const std::string& /*error*/) {}
};

// An asynchronous TCP connection, plain or TLS. Writes given before the connection is up wait
// for it, and all writes leave in the order given; reads deliver everything up to a delimiter,
// or a given number of bytes, one read after the other. TLS verifies the peer's certificate and
// name, against the CA file given or the system store. Thread safe; the socket stays alive while it
// has work in flight.
class StreamSocket : public std::enable_shared_from_this<StreamSocket> {
  public:
    struct Options {
        bool tls = false;
        std::string caFile;  // the system store when empty
    };

    static std::shared_ptr<StreamSocket> create(std::weak_ptr<StreamSocketDelegate> delegate,
                                                std::shared_ptr<fnd::dispatch::Queue> queue);
    ~StreamSocket();
    StreamSocket(const StreamSocket&) = delete;
    StreamSocket& operator=(const StreamSocket&) = delete;

    // Begins connecting; false (with the reason) when the attempt cannot even begin: no host, a
    // port out of range, a bad CA file, or a socket that was used already.
    bool connect(const std::string& host, int port, const Options& options, std::string* error);
    void write(std::string bytes);
    void readToDelimiter(std::string delimiter, long tag);
    // Delivers the next `length` bytes.
    void readLength(std::size_t length, long tag);
    // Closes at once; what is still queued is dropped.
    void disconnect();

    const std::string& host() const { return host_; }
    int port() const { return port_; }

  private:
    struct Impl;
    StreamSocket(std::weak_ptr<StreamSocketDelegate> delegate,
                 std::shared_ptr<fnd::dispatch::Queue> queue);
    // On the socket's I/O strand.
    void beginConnect();
    void onConnected(const std::error_code& error);
    void onReady();
    void pumpWrites();
    void pumpReads();
    void close(const std::string& error);
    void report(std::function<void(StreamSocketDelegate&, StreamSocket&)> call);

    std::unique_ptr<Impl> impl_;
    std::string host_;
    int port_ = 0;
};

}  // namespace net
