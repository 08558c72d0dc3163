#pragma once

namespace sdk {

// Forgets every registration, handled URL and scripted answer of the partner stand-ins, and
// marks QQ as not installed (test isolation).
void reset();

}  // namespace sdk
