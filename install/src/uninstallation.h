#pragma once
// Taking an installation out of its target again, from the manifest that
// the installation runs left there (see manifest.h). A file goes only while
// its content is still what was installed; one that changed is kept. Only
// what the manifest names is touched, and the tree is walked without
// following a link. Every step finds what is already gone as done, so a run
// that was killed is finished by the next.
#include "manifest.h"
#include "treebeneath.h"

#include <string>
#include <vector>

struct UninstallStep {
  enum Outcome {
    kRemoved,  // or, in a dry run, would be
    kKept,     // left on purpose: why says why
    kFailed,   // should have gone and could not: why says why
  };
  Outcome outcome;
  std::string what;  // for the person: "C:\Quorvane\read.me", "the desktop object <OR_MAIN>"
  std::string why;
};

class Uninstallation {
 public:
  // Reads the target's manifest (target an OS/2 directory); false with why
  // when there is none or it cannot be used.
  bool Load(const char* target, std::string& why);

  // Everything recorded: removes it, or with dryRun only says what would
  // go and what would stay. What was already gone is not listed.
  std::vector<UninstallStep> Run(bool dryRun) const;

 private:
  void Files(TreeBeneath& tree, bool dryRun, std::vector<std::string>& removed,
             std::vector<UninstallStep>& steps) const;
  void Directories(TreeBeneath& tree, bool dryRun, std::vector<std::string>& removed,
                   std::vector<UninstallStep>& steps) const;
  void Objects(bool dryRun, std::vector<UninstallStep>& steps) const;
  void Libpath(bool dryRun, std::vector<UninstallStep>& steps) const;
  // A path below the target (the manifest's spelling) as the person reads it.
  std::string InTarget(const std::string& path) const;

  std::string target_;      // OS/2, without a trailing backslash
  std::string hostTarget_;
  Manifest manifest_;
};
