#pragma once
// The table that maps the layer's socket handles to host descriptors.

namespace sock {

// A fresh handle for an open descriptor.
int AddHandle(int descriptor);
// The descriptor of an open handle, or -1.
int DescriptorOf(int handle);
// Forgets the handle and returns its descriptor, or -1 when it was not open.
int RemoveHandle(int handle);

}  // namespace sock
