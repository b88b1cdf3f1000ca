#pragma once
// Certificates for tests of TLS, made for the test by
// testing/tls/make-certificates (which lists them) in a temporary directory.
#include <testing/tempdir.h>

#include <string>

namespace testing_support {

class TestCertificates {
 public:
  TestCertificates();  // Made() is false when the openssl command failed

  bool Made() const { return made_; }
  // The host path of one of the files, such as "ca.pem" or "localhost.key".
  std::string File(const char* name) const { return (directory_.path() / name).string(); }

 private:
  TemporaryDirectory directory_;
  bool made_ = false;
};

}  // namespace testing_support
