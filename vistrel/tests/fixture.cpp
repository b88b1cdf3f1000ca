#include "fixture.h"

void VistrelTest::SetUp() {
  app.emplace();
  ASSERT_NE(app->AnchorBlock(), NULLHANDLE);
}

void VistrelTest::TearDown() { app.reset(); }

void CreateProbe(C_PROBE& probe, T_MSG_TABLE* commands) {
  probe.Register("VistrelProbe");
  probe.CommandTable(commands);
  probe.Create(1, "Probe");
}
