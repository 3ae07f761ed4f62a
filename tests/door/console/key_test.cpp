#include "door/console/key.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "door/console/key_decoder.h"

namespace qd {
namespace {

// Every named key is a key of its own that reads back as that named key,
// also from the text a watcher's key message carries.
TEST(NamedKeys, EachKeyIsItsOwnAndReadsBack) {
  std::set<std::string> texts;
  for (const key_table::NamedKeyScan& k : key_table::kNamedKeys) {
    const Key key = k.key;
    EXPECT_TRUE(key.IsNamed());
    EXPECT_EQ(key.Named(), k.key);
    EXPECT_EQ(Key::FromText(key.Text()), key);
    EXPECT_TRUE(texts.insert(key.Text()).second) << "two keys share the scan of " << static_cast<int>(k.key);
  }
  // Up's scan character typed as a letter is the letter.
  EXPECT_EQ(Key('H').Named(), std::nullopt);
  EXPECT_NE(Key('H'), Key(NamedKey::kUp));
  EXPECT_EQ(Key::FromText("H"), Key('H'));
}

// A character key, a named key, one the table does not list and no key:
// what each is, upper-cased and as a member of a set of characters.
TEST(Keys, CharactersNamedKeysAndNoKey) {
  const Key unlisted = Key::FromText(std::string("\0z", 2));
  EXPECT_TRUE(unlisted.IsNamed());
  EXPECT_EQ(unlisted.Named(), std::nullopt);
  EXPECT_EQ(unlisted.Text(), std::string("\0z", 2));
  EXPECT_TRUE(Key().empty());
  EXPECT_EQ(Key::FromText(""), Key());
  EXPECT_EQ(Key::FromText("ab"), Key());
  EXPECT_FALSE(Key('\0').empty());  // the caller's NUL is a key
  EXPECT_EQ(Upper(Key('y')), Key('Y'));
  EXPECT_EQ(Upper(Key('5')), Key('5'));
  EXPECT_EQ(Upper(Key(NamedKey::kF1)), Key(NamedKey::kF1));
  EXPECT_TRUE(Key('Q').In("AQ"));
  EXPECT_FALSE(Key('q').In("AQ"));
  EXPECT_FALSE(Key(NamedKey::kUp).In("H"));
  EXPECT_FALSE(Key().In("AQ"));
  EXPECT_FALSE(Key('\0').In("AQ"));
}

// The caller's sequences give the same named keys the sysop's keyboard
// gives.
TEST(NamedKeys, CallersSequencesGiveTheNamedKeys) {
  const struct {
    const char* sequence;
    NamedKey key;
  } cases[] = {
      {"\x1b[A", NamedKey::kUp},      {"\x1bOB", NamedKey::kDown},   {"\x1b[5~", NamedKey::kPageUp},
      {"\x1b[V", NamedKey::kPageUp},  {"\x1b[K", NamedKey::kEnd},    {"\x1bOP", NamedKey::kF1},
      {"\x1b[21~", NamedKey::kF10},   {"\x1b[2~", NamedKey::kInsert},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyOfSequence(c.sequence), Key(c.key)) << c.sequence + 1;
  EXPECT_EQ(KeyOfSequence("\x1bOx"), Key('8'));
  EXPECT_EQ(KeyOfSequence("\x1b[99~"), Key());
}

}  // namespace
}  // namespace qd
