// The failure classes of the program. Callers that must tell failures apart catch by type;
// everything that is plain I/O or decoding trouble is an IoError.
#pragma once

#include <stdexcept>
#include <string>

namespace kestrune {

// Base of every failure the program raises on purpose.
class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class ValueError : public Error {
  public:
    using Error::Error;
};

class RuntimeFailure : public Error {
  public:
    using Error::Error;
};

class IndexError : public Error {
  public:
    using Error::Error;
};

class TypeError : public Error {
  public:
    using Error::Error;
};

class IoError : public Error {
  public:
    using Error::Error;
};

// A key that is not held; the message is the key in single quotes (empty when no key is named).
class KeyError : public Error {
  public:
    explicit KeyError(const std::string& key) : Error(key.empty() ? "" : "'" + key + "'") {}
};

}  // namespace kestrune
