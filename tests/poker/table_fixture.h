// What the hand and table tests share: a scratch directory with the fake
// platform (a caller on the fake line, so transient texts can be read from
// what was sent), scripted keys, a time limit that ends a run whose keys
// have run out, and readers of the console grid.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/fake_platform.h"

namespace qd::test {

class TableTest : public ::testing::Test {
 protected:
  // `real_screens`: the game's own screen library; otherwise every screen
  // is empty and only what the code writes shows.
  explicit TableTest(bool real_screens = false);
  ~TableTest() override;

  // Keys from the sysop's keyboard, one per key wait: every wait first
  // throws away keys typed ahead, so each key comes after a moment without
  // one. A pause that a key may end throws one more key away: a script puts
  // an extra "" after the key that leads to such a pause.
  void Keys(const std::vector<std::string>& keys);

  // `length` characters of the console from (row, col).
  std::string Text(int row, int col, int length) const;
  int Foreground(int row, int col) const;
  int Background(int row, int col) const;
  // The card face at a hand position on the console: rank letter and suit
  // code, as "J\x06", or "JOKER".
  std::string CardShown(int card) const;
  // Everything sent to the caller so far.
  const std::string& Sent() const { return platform_.line.drawn; }

  ScratchDir dir_;
  FakePlatform platform_{true};
};

// A card written as in the tests, "KH" for the King of hearts, "**" for a
// joker; the face DrawCard shows for it ("K\x03", "JOKER").
std::string Face(const std::string& code);
// Puts the cards at deck positions 1, 2, ... of the hand in play.
void StackDeck(const std::vector<std::string>& codes);

}  // namespace qd::test
