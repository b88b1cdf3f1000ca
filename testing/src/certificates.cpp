#include <testing/certificates.h>

#include <testing/process.h>

namespace testing_support {

TestCertificates::TestCertificates() {
  if (directory_.path().empty()) return;
  ProgramResult result = RunProgram(TLS_CERTIFICATE_SCRIPT, {directory_.path().string()});
  made_ = result.exitCode == 0;
}

}  // namespace testing_support
