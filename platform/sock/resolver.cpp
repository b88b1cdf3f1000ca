#include <platform/sock.h>

#include "callcounts.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace sock {
namespace {

// The storage behind the entry gethostbyname hands out, one per thread.
struct HostEntryStore {
  hostent entry{};
  std::string name;
  std::vector<in_addr> addresses;
  std::vector<char*> addressList;
  char* noAliases[1] = {nullptr};
};

thread_local HostEntryStore store;

}  // namespace

uint32_t inet_addr(const char* text) {
  ::in_addr parsed;
  if (text == nullptr || ::inet_pton(AF_INET, text, &parsed) != 1) return ADDR_NONE;
  return parsed.s_addr;
}

hostent* gethostbyname(const char* name) {
  Count(Service::GetHostByName);
  if (name == nullptr || *name == '\0') return nullptr;

  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* found = nullptr;
  if (::getaddrinfo(name, nullptr, &hints, &found) != 0) return nullptr;

  store.name = found->ai_canonname ? found->ai_canonname : name;
  store.addresses.clear();
  for (addrinfo* each = found; each != nullptr; each = each->ai_next) {
    in_addr address;
    address.s_addr = reinterpret_cast<::sockaddr_in*>(each->ai_addr)->sin_addr.s_addr;
    bool seen = false;
    for (const in_addr& known : store.addresses) seen = seen || known.s_addr == address.s_addr;
    if (!seen) store.addresses.push_back(address);
  }
  ::freeaddrinfo(found);

  store.addressList.clear();
  for (in_addr& address : store.addresses)
    store.addressList.push_back(reinterpret_cast<char*>(&address));
  store.addressList.push_back(nullptr);

  store.entry.h_name = store.name.data();
  store.entry.h_aliases = store.noAliases;
  store.entry.h_addrtype = FAMILY_INET;
  store.entry.h_length = sizeof(in_addr);
  store.entry.h_addr_list = store.addressList.data();
  return &store.entry;
}

int gethostname(char* name, int size) {
  if (name == nullptr || size <= 0) return -1;
  if (::gethostname(name, static_cast<size_t>(size)) != 0) return -1;
  // The host call may leave a name that filled the buffer unterminated.
  if (std::memchr(name, '\0', static_cast<size_t>(size)) == nullptr) return -1;
  return 0;
}

uint16_t bswap(uint16_t value) { return static_cast<uint16_t>(value << 8 | value >> 8); }

}  // namespace sock
