#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/upload/uploadlib/httpoperator/HttpOperator.h"
#include "loopback_answer_server.h"

namespace zorvan::fuzz {

// The first byte picks a catalogue reader, the rest is the answer it fetches: the reader is
// called as the application calls it, with an address on a loopback server that answers with
// those bytes.
template <class Reader, std::size_t N>
void readCatalogue(const std::uint8_t* data, std::size_t size, const Reader (&readers)[N]) {
    LoopbackAnswerServer& server = answeringServer();
    if (size == 0) return;
    const Reader& reader = readers[data[0] % N];
    server.setBody(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    auto op = HttpOperator::shareInstant();
    reader(*op, server.base() + "/catalogue");
}

}  // namespace zorvan::fuzz
