#include "display.h"

#include <atomic>

namespace display {

namespace {

class HeadlessDisplay final : public Display {
 public:
  const char* Name() const override { return "headless"; }
  void Present(const Framebuffer&, const Area&) override {}
  void Alarm() override { ++alarms_; }
  int AlarmsSounded() const override { return alarms_; }

 private:
  std::atomic<int> alarms_{0};
};

}  // namespace

std::unique_ptr<Display> CreateHeadlessDisplay() { return std::make_unique<HeadlessDisplay>(); }

}  // namespace display
