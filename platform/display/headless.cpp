#include "display.h"

#include <cstdio>
#include <cstring>

namespace display {

namespace {

class HeadlessDisplay final : public Display {
 public:
  const char* Name() const override { return "headless"; }
  void Present(const Framebuffer&, const Area&) override {}
};

}  // namespace

std::unique_ptr<Display> CreateDisplay(const char* requested) {
  if (requested && *requested && std::strcmp(requested, "headless") != 0)
    std::fprintf(stderr, "OS2_DISPLAY=%s: no such display backend in this build, using headless\n",
                 requested);
  return std::make_unique<HeadlessDisplay>();
}

}  // namespace display
