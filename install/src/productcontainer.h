#pragma once
// The product container: the dialog's container control showing the
// catalogue in a details view with the columns Application, Description
// and Size.
#include <quorvane/quorvane.h>

#include <platform/pm.h>

// One catalogue line: the container's record header, then the four fields,
// each a heap copy that the product container releases.
struct PRODUCT_RECORD {
  RECORDCORE core;
  char* application;
  char* description;
  char* size;
  char* disk;
};

class C_CONTAINER_PROD : public C_CONTAINER {
 public:
  // Adopts the container (details view with column titles) and defines its
  // three columns in place of any it had.
  C_CONTAINER_PROD(unsigned long parent, unsigned long container);
  // Releases every record's strings; the base then removes and frees the
  // records and leaves the control, empty.
  ~C_CONTAINER_PROD();

  // Fills the record with the line's four fields (the line must have them);
  // the next record of the allocated chain.
  void* FillProductRecord(void* record, const char* line);
  // Reads install.app from the current directory into the container, in
  // the file's order, none selected. Lines without four fields or with an
  // application name that cannot name a directory below the target are
  // left out, each with a log line. No file gives an empty container.
  void LoadCatalogue(C_LOG* log);
};
