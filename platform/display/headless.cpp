#include "display.h"

namespace display {

namespace {

class HeadlessDisplay final : public Display {
 public:
  const char* Name() const override { return "headless"; }
  void Present(const Framebuffer&, const Area&) override {}
};

}  // namespace

std::unique_ptr<Display> CreateHeadlessDisplay() { return std::make_unique<HeadlessDisplay>(); }

}  // namespace display
