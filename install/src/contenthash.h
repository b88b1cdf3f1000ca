#pragma once
// The SHA-256 of a file's content, as the manifest records it and the
// uninstaller compares it: 64 lower-case hexadecimal digits.
#include <openssl/evp.h>

#include <cstdint>
#include <memory>
#include <string>

class ContentHash {
 public:
  ContentHash();
  void Update(const void* data, size_t size);
  // How many bytes were given.
  uint64_t Size() const { return size_; }
  // The digest of everything given so far; the hash is used up.
  std::string Hex();

 private:
  struct Free {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
  };
  std::unique_ptr<EVP_MD_CTX, Free> context_;
  uint64_t size_ = 0;
};

// The digest and size of what the descriptor reads to its end; false when
// a read fails.
bool HashDescriptor(int fd, std::string& hex, uint64_t& size);
