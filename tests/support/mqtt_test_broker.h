#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/test_ca.h"

namespace zorvan::testing {

// What a client's CONNECT said.
struct MqttConnect {
    std::string protocolName;  // "MQIsdp" (3.1) or "MQTT" (3.1.1)
    int level = 0;
    std::string clientId;
    bool cleanSession = false;
    int keepAlive = 0;
};

// One topic of a SUBSCRIBE, with the client that sent it.
struct MqttSubscription {
    std::string clientId;
    std::string topic;
    int qos = 0;
};

// A loopback MQTT 3.1 / 3.1.1 broker over TLS (127.0.0.1, free port, the CA's server
// certificate, a client certificate from that CA required) that behaves as the chat broker:
// messages published to a user are kept until that user's client subscribes to
// "$DELDOWN/kitrel/<id>:<message id>", are sent live (QoS 1) to a subscribed client, and all
// kept ones come back packed into the SUBACK of every "kitrel/<id>" subscription. Records
// CONNECT and SUBSCRIBE; can refuse connections, fall silent, close after a PUBLISH and send
// scripted SUBACK payloads. Each connection has a thread of its own; thread safe.
class MqttTestBroker {
  public:
    // `address` is a loopback address to listen on (another one than the certificate names
    // makes a broker under the wrong name).
    explicit MqttTestBroker(const TestCA* ca = nullptr,  // TestCA::shared() when none
                            const std::string& address = "127.0.0.1");
    ~MqttTestBroker();
    MqttTestBroker(const MqttTestBroker&) = delete;
    MqttTestBroker& operator=(const MqttTestBroker&) = delete;

    bool running() const;
    int port() const;

    // Keeps the message for the user and sends it live when the user's client is subscribed.
    // Returns its message id (1..65535, per user).
    int publish(const std::string& userId, const std::string& json);
    // Ids still kept for the user, oldest first.
    std::vector<int> kept(const std::string& userId) const;
    // Live PUBLISH packets written so far, and PUBACKs received.
    std::size_t livePublishes() const;
    std::size_t pubacks() const;

    std::vector<MqttConnect> connects() const;
    std::vector<MqttSubscription> subscriptions() const;
    // Connections currently open (TLS done).
    int openConnections() const;
    // Waits (at most `timeoutSeconds`) until that many connections are open; false on time-out.
    bool waitForOpenConnections(int count, double timeoutSeconds = 10) const;

    // The next "kitrel/" SUBACK carries these bytes after its packet id instead of the batch
    // (queued, one per SUBACK).
    void scriptSuback(std::string payload);
    // CONNACK return code for later connections (0 accepts) .
    void setConnackCode(int code);
    // Reads and records everything, answers nothing.
    void setSilent(bool silent);
    // Closes the connection right after its next live PUBLISH.
    void closeAfterNextPublish();
    // Closes every open connection.
    void dropConnections();

    // The SUBACK payload for kept messages: granted QoS 1, the count and the records (id, length,
    // zlib `compress` of the JSON), all numbers big-endian.
    static std::string packBatch(const std::vector<std::pair<std::uint32_t, std::string>>& records);

  private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace zorvan::testing
