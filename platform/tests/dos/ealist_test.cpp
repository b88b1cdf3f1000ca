// Attribute lists packed and taken apart, byte for byte, and lists that lie
// about their own layout.
#include <platform/ealist.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using platform::ExtendedAttribute;
using List = std::vector<unsigned char>;

ExtendedAttribute Attribute(std::string name, std::string value, uint8_t flags = 0) {
  ExtendedAttribute attribute;
  attribute.name = std::move(name);
  attribute.value = std::move(value);
  attribute.flags = flags;
  return attribute;
}

List Bytes(std::string_view text) { return List(text.begin(), text.end()); }

void Put32(List& list, size_t at, uint32_t value) { std::memcpy(list.data() + at, &value, 4); }

TEST(EaList, FeaListsAreLaidOutEntryAfterEntryOnFourByteBoundaries) {
  List list = platform::PackFeaList({Attribute("AB", "xyz", 0x80), Attribute("C", "")});
  // 4 size, then AB at 4: next 16, flags, 2, 3, "AB\0", "xyz" (16 bytes up
  // to 20), then C at 20: next 0, flags 0, 1, 0, "C\0".
  EXPECT_EQ(list, Bytes(std::string("\x1e\0\0\0" "\x10\0\0\0\x80\x02\x03\0" "AB\0xyz" "\0\0" "\0\0\0\0\0\x01\0\0" "C\0", 30)));

  auto back = platform::UnpackFeaList(list.data(), list.size());
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 2u);
  EXPECT_EQ((*back)[0].name, "AB");
  EXPECT_EQ((*back)[0].value, "xyz");
  EXPECT_EQ((*back)[0].flags, 0x80);
  EXPECT_EQ((*back)[0].offset, 4u);
  EXPECT_EQ((*back)[1].name, "C");
  EXPECT_EQ((*back)[1].value, "");
  EXPECT_EQ((*back)[1].offset, 20u);
}

TEST(EaList, GeaListsNameTheAttributesAndCanBeGivenRoom) {
  List list = platform::PackGeaList({"READ", "W"}, 0);
  EXPECT_EQ(list, Bytes(std::string("\x17\0\0\0" "\x0c\0\0\0\x04" "READ\0" "\0\0" "\0\0\0\0\x01" "W\0", 23)));
  List roomy = platform::PackGeaList({"READ"}, 64);
  ASSERT_EQ(roomy.size(), 64u);
  EXPECT_EQ(roomy[0], 64);
  auto names = platform::UnpackGeaList(roomy.data(), roomy.size());
  ASSERT_TRUE(names);
  ASSERT_EQ(names->size(), 1u);
  EXPECT_EQ((*names)[0].name, "READ");

  List reply = platform::FeaReplyBuffer(40);
  EXPECT_EQ(reply.size(), 40u);
  EXPECT_EQ(reply[0], 40);
}

TEST(EaList, WhatCannotBeDescribedIsNotPacked) {
  EXPECT_TRUE(platform::PackFeaList({Attribute(std::string(256, 'n'), "v")}).empty());
  EXPECT_TRUE(platform::PackFeaList({Attribute("N", std::string(65536, 'v'))}).empty());
  EXPECT_FALSE(platform::PackFeaList({Attribute(std::string(255, 'n'), std::string(65535, 'v'))}).empty());
  EXPECT_TRUE(platform::PackGeaList({std::string(256, 'n')}).empty());
}

TEST(EaList, InconsistentListsAreRefusedAtTheEntryAtFault) {
  const List good = platform::PackFeaList({Attribute("AB", "xyz"), Attribute("C", "1")});
  struct Case {
    const char* what;
    size_t at;        // where a 32-bit field is changed
    uint32_t value;
    size_t buffer;    // bytes the caller has, 0 for the whole list
    ULONG fault;
  } cases[] = {
      {"size field below its own size", 0, 3, 0, 0},
      {"size field beyond the buffer", 0, 200, 0, 0},
      {"second entry cut off by the size field", 0, 25, 0, 20},
      {"next offset past the end", 4, 1000, 0, 4},
      {"next offset onto the end", 4, 27, 0, 4},
      {"next offset that wraps to the start", 4, 0xFFFFFFFCu, 0, 4},
      {"next offset that wraps back to the first entry", 20, 0xFFFFFFF0u, 0, 20},
      {"buffer shorter than the size field says", 0, uint32_t(good.size()), 10, 0},
  };
  for (const Case& c : cases) {
    List list = good;
    Put32(list, c.at, c.value);
    ULONG fault = 99;
    EXPECT_FALSE(platform::UnpackFeaList(list.data(), c.buffer ? c.buffer : list.size(), &fault)) << c.what;
    EXPECT_EQ(fault, c.fault) << c.what;
  }
  ULONG fault = 99;
  EXPECT_TRUE(platform::UnpackFeaList(good.data(), good.size(), &fault));
  EXPECT_EQ(fault, 0u);
  EXPECT_FALSE(platform::UnpackFeaList(nullptr, 0));

  List gea = platform::PackGeaList({"A", "B"});
  Put32(gea, 4, 0xFFFFFFFCu);  // from 4, a wrap to 0
  EXPECT_FALSE(platform::UnpackGeaList(gea.data(), gea.size()));
}

}  // namespace
