#include "door/console/key.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "door/console/key_decoder.h"

namespace qd {
namespace {

// Every named key has a text of its own that reads back as that key, and a
// code that the sysop's tools read from the same text.
TEST(NamedKeys, EachKeyHasItsOwnTextAndCode) {
  std::set<std::string> texts;
  for (const key_table::NamedKeyScan& k : key_table::kNamedKeys) {
    const std::string text = KeyText(k.key);
    EXPECT_TRUE(IsNamedKeyText(text));
    EXPECT_EQ(NamedKeyOf(text), k.key);
    EXPECT_EQ(KeyCodeOf(text), KeyCode(k.key));
    EXPECT_TRUE(texts.insert(text).second) << "two keys share the scan of " << static_cast<int>(k.key);
  }
  EXPECT_EQ(NamedKeyOf("H"), std::nullopt);
  EXPECT_EQ(KeyCodeOf("H"), 'H');
}

// The caller's sequences give the texts of the same named keys the sysop's
// keyboard gives.
TEST(NamedKeys, CallersSequencesGiveTheNamedKeysTexts) {
  const struct {
    const char* sequence;
    NamedKey key;
  } cases[] = {
      {"\x1b[A", NamedKey::kUp},      {"\x1bOB", NamedKey::kDown},   {"\x1b[5~", NamedKey::kPageUp},
      {"\x1b[V", NamedKey::kPageUp},  {"\x1b[K", NamedKey::kEnd},    {"\x1bOP", NamedKey::kF1},
      {"\x1b[21~", NamedKey::kF10},   {"\x1b[2~", NamedKey::kInsert},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyOfSequence(c.sequence), KeyText(c.key)) << c.sequence + 1;
  EXPECT_EQ(KeyOfSequence("\x1bOx"), "8");
  EXPECT_EQ(KeyOfSequence("\x1b[99~"), "");
}

}  // namespace
}  // namespace qd
