#pragma once

#include <string>

namespace vellumo::api {

// A random version-4 UUID in 36 lower-case characters (8-4-4-4-12), drawn
// from OpenSSL's RAND_bytes. Record ids must not be guessable or repeat, so a
// failing random source throws (the route answers 500) rather than falling
// back to anything weaker.
std::string new_uuid_v4();

}  // namespace vellumo::api
