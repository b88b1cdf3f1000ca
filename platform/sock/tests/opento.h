#pragma once
// Connecting a handle of the layer to a port of 127.0.0.1, for the tests.
#include <platform/sock.h>

#include <cstdint>

// The port as the layer's socket address.
inline sock::sockaddr_in LoopbackAddress(int port) {
  sock::sockaddr_in address{};
  address.sin_family = sock::FAMILY_INET;
  address.sin_port = sock::bswap(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = sock::inet_addr("127.0.0.1");
  return address;
}

// A connected handle, or -1.
inline int OpenTo(int port) {
  int handle = sock::socket(sock::FAMILY_INET, sock::TYPE_STREAM, 0);
  sock::sockaddr_in address = LoopbackAddress(port);
  if (sock::connect(handle, reinterpret_cast<sock::sockaddr*>(&address), sizeof address) != 0) {
    sock::soclose(handle);
    return -1;
  }
  return handle;
}
