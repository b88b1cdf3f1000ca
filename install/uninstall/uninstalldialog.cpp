/*
 * Lists the steps of a dry run in a dialog and, when Remove is pressed, makes the real run and
 * puts its steps into the status field. One DialogState, on the stack of RunUninstallDialog,
 * carries the uninstallation in and the exit code out; WM_INITDLG ties it to the window for the
 * messages that follow.
 */
#include "uninstalldialog.h"

#include "uninstallids.h"

#include <platform/pm.h>

#include <algorithm>

namespace {

// exitCode stays 0 unless a removal step fails, so closing with Cancel counts as success.
struct DialogState {
  const Uninstallation* uninstallation;
  int exitCode = 0;
};

void Remove(HWND dialog, DialogState& state) {
  std::vector<UninstallStep> steps = state.uninstallation->Run(false);
  HWND status = WinWindowFromID(dialog, ID_UNSTATUS);
  std::string text;
  for (const UninstallStep& step : steps) {
    text += StepLine(step, false) + "\n";
    if (step.outcome == UninstallStep::kFailed) state.exitCode = 1;
  }
  text += state.exitCode == 0 ? "***** The suite is removed *****\n" : "***** Not everything could be removed *****\n";
  WinSetWindowText(status, text.c_str());
  // Once done there is nothing left to remove.
  WinEnableControl(dialog, ID_REMOVE, FALSE);
  WinSetDlgItemText(dialog, ID_CANCEL, "Close");
}

MRESULT EXPENTRY UninstallDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Null until WM_INITDLG has stored the pointer, which is why WM_COMMAND tests it.
  auto* state = static_cast<DialogState*>(WinQueryWindowPtr(dialog, QWL_USER));
  switch (msg) {
    case WM_INITDLG: {
      state = static_cast<DialogState*>(mp2);
      WinSetWindowPtr(dialog, QWL_USER, state);
      HWND list = WinWindowFromID(dialog, ID_STEPS);
      std::vector<UninstallStep> steps = state->uninstallation->Run(true);
      // What stays comes first: it is what a person has to know about.
      std::stable_partition(steps.begin(), steps.end(),
                            [](const UninstallStep& step) { return step.outcome == UninstallStep::kKept; });
      // The text of each line is a temporary; it lasts until WinSendMsg returns, and by then the
      // message has been handled.
      for (const UninstallStep& step : steps)
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(StepLine(step, true).c_str()));
      return MRFROMLONG(FALSE);
    }
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == ID_REMOVE && state) Remove(dialog, *state);
      if (SHORT1FROMMP(mp1) == ID_CANCEL) WinDismissDlg(dialog, 0);
      // Not passed on to WinDefDlgProc, which dismisses the dialog on WM_COMMAND: the result of
      // Remove would vanish unread.
      return nullptr;
    default:
      return WinDefDlgProc(dialog, msg, mp1, mp2);
  }
}

}  // namespace

std::string StepLine(const UninstallStep& step, bool dryRun) {
  // A kept step gives "would keep X: reason" in a dry run and "kept X: reason" otherwise; a failed
  // one reads "not removed" in both.
  const char* verb = step.outcome == UninstallStep::kRemoved ? (dryRun ? "would remove" : "removed")
                     : step.outcome == UninstallStep::kKept  ? (dryRun ? "would keep" : "kept")
                                                              : "not removed";
  return std::string(verb) + " " + step.what + (step.why.empty() ? "" : ": " + step.why);
}

int RunUninstallDialog(const Uninstallation& uninstallation) {
  // PM needs the message queue before a window is made, and both are given back in reverse order.
  // WinDlgBox returns only once the dialog is dismissed, so state outlives it.
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  DialogState state{&uninstallation};
  WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, UninstallDlgProc, NULLHANDLE, DLG_UNINSTALL, &state);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return state.exitCode;
}
