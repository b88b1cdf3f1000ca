/*
 * Computes a SHA-256 digest and a byte count over data given in pieces; HashDescriptor feeds it a
 * descriptor from its current position to the end.
 */
#include "contenthash.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

ContentHash::ContentHash() : context_(EVP_MD_CTX_new()) { EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr); }

void ContentHash::Update(const void* data, size_t size) {
  EVP_DigestUpdate(context_.get(), data, size);
  size_ += size;
}

std::string ContentHash::Hex() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(context_.get(), digest, &length);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  // The high half of the byte comes first: 0xAF gives "af", and 0x05 keeps its zero as "05".
  for (unsigned int i = 0; i < length; ++i) hex.append({kHex[digest[i] >> 4], kHex[digest[i] & 0xF]});
  return hex;
}

bool HashDescriptor(int fd, std::string& hex, uint64_t& size) {
  ContentHash hash;
  // One buffer for every file: allocating a large one each time costs a
  // mapping and its page faults per file.
  thread_local std::vector<char> buffer(1 << 20);
  for (;;) {
    ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    // The caller's hex and size are still untouched here; they are set only once the end is
    // reached.
    if (n < 0) return false;
    if (n == 0) break;
    hash.Update(buffer.data(), static_cast<size_t>(n));
  }
  size = hash.Size();
  hex = hash.Hex();
  return true;
}
