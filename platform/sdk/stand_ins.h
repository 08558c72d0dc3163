#pragma once

namespace sdk {

// Forgets every registration, handled URL and scripted answer of the partner stand-ins, and
// marks every partner application as not installed (test isolation).
void reset();

}  // namespace sdk
